// SPDX-License-Identifier: MIT
#include "app/EngineEnvironment.h"

#include <QByteArray>
#include <QtGlobal>
#include <clocale>
#include <langinfo.h>
#include <string>

namespace EngineEnvironment {

namespace {

constexpr const char* kUtf8CharacterType = "C.UTF-8";

// The categories LC_ALL overrides besides LC_CTYPE (glibc's, the standard ones first).
constexpr const char* kOtherCategories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",  "LC_NUMERIC",     "LC_TIME",           "LC_PAPER",
    "LC_NAME",    "LC_ADDRESS",  "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};

// The codeset of the character type the environment names, as a program starting with this
// environment would get it; the process's own locale is left as it was.
QByteArray environmentCodeset() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = current ? current : "C";
    // A locale that is not installed leaves the character type "C", as it would for a child.
    if (!std::setlocale(LC_CTYPE, ""))
        std::setlocale(LC_CTYPE, "C");
    const QByteArray codeset(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, saved.c_str());
    return codeset;
}

bool isUtf8(const QByteArray& codeset) {
    const QByteArray name = codeset.toUpper().replace("-", "");
    return name == "UTF8";
}

} // namespace

void removeSteeringVariables() {
    for (const char* name : kSteeringVariables)
        qunsetenv(name);
}

bool useUtf8CharacterType() {
    if (isUtf8(environmentCodeset()))
        return false;
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        for (const char* category : kOtherCategories)
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_CTYPE", kUtf8CharacterType);
    return true;
}

void prepare() {
    removeSteeringVariables();
    useUtf8CharacterType();
}

} // namespace EngineEnvironment
