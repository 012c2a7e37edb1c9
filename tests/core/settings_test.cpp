// Where the library keeps its own files: one folder, chosen by LABEL_STATION_CONFIG or the XDG
// configuration folder, shared by the settings file and the port files written beside it.

#include "core/settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets an environment variable (or removes it) for one scope and puts the old value back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<QString> value)
        : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            saved_ = qgetenv(name);
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment() {
        if (saved_)
            qputenv(name_, *saved_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> saved_;
};

TEST(ConfigFolder, IsTheSettingsFilesFolderElseTheXdgConfigFolder) {
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    const QString home = xdg.path();
    const struct {
        std::optional<QString> configured;
        QString folder;
        QString settingsFile;
    } cases[] = {
        {.configured = home + "/plant/station.ini",
         .folder = home + "/plant",
         .settingsFile = home + "/plant/station.ini"},
        {.configured = home + "/plant/other-name.conf",
         .folder = home + "/plant",
         .settingsFile = home + "/plant/other-name.conf"},
        {.configured = std::nullopt,
         .folder = home + "/label-station",
         .settingsFile = home + "/label-station/station.ini"},
        {.configured = QString(),
         .folder = home + "/label-station",
         .settingsFile = home + "/label-station/station.ini"}, // set but empty
    };
    const ScopedEnvironment xdgConfig("XDG_CONFIG_HOME", home);
    for (const auto& c : cases) {
        const ScopedEnvironment config("LABEL_STATION_CONFIG", c.configured);
        EXPECT_EQ(core::configFolder(), c.folder) << c.configured.value_or("(unset)").toStdString();
        EXPECT_EQ(core::LibrarySettings::fileName(), c.settingsFile);
    }
}

TEST(ConfigFolder, ARelativeSettingsFileGivesAnAbsoluteFolder) {
    const ScopedEnvironment config("LABEL_STATION_CONFIG", QStringLiteral("station.ini"));
    EXPECT_TRUE(QDir::isAbsolutePath(core::configFolder())) << core::configFolder().toStdString();
    EXPECT_EQ(core::configFolder(), QDir::currentPath());
}

} // namespace
