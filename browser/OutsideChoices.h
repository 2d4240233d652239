// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <optional>

// The answers the user asked the shell to remember, whether links of a scheme on a site open
// their outside program: `$XDG_CONFIG_HOME/tiku-shell/outside-programs.conf`, a group per scheme
// listing the sites whose links open (`open=http://host:port, ...`) and those whose do not
// (`stay=...`). Removing a site, a line or the file makes the shell ask again.
class OutsideChoices {
public:
    enum class Choice { Open, Stay };

    explicit OutsideChoices(QString path = defaultPath());
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // Read from the file at each call: an edit made meanwhile counts at once.
    std::optional<Choice> remembered(const QString& scheme, const QString& site) const;
    // False, with a warning on standard error, when the file could not be written.
    bool remember(const QString& scheme, const QString& site, Choice choice) const;

private:
    QString m_path;
};
