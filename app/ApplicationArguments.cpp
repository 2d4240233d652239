// SPDX-License-Identifier: MIT
#include "app/ApplicationArguments.h"

ApplicationArguments::ApplicationArguments(const char* programName,
                                           const QStringList& engineFlags) {
    m_texts.emplace_back(programName ? programName : "tiku-shell");
    if (!engineFlags.isEmpty())
        m_texts.emplace_back("--webEngineArgs");
    for (const QString& flag : engineFlags)
        m_texts.push_back(flag.toLocal8Bit());
    for (QByteArray& text : m_texts)
        m_argv.push_back(text.data());
    m_argv.push_back(nullptr);
    m_argc = int(m_texts.size());
}
