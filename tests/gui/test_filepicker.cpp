// File dialogs for the user's own files start in the user's folders, not in the data folder.
#include "gui/widgets/FilePicker.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FilePicker, UserFolderIsTheStandardFolderWhenItExistsElseHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // No user-dirs.dirs: the standard names under the home folder stand.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

    EXPECT_EQ(FilePicker::userFolder(QStandardPaths::DownloadLocation), QDir::homePath());
    EXPECT_EQ(FilePicker::userFolder(QStandardPaths::PicturesLocation), QDir::homePath());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Downloads")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Pictures")));
    EXPECT_EQ(FilePicker::userFolder(QStandardPaths::DownloadLocation), home.filePath(QStringLiteral("Downloads")));
    EXPECT_EQ(FilePicker::userFolder(QStandardPaths::PicturesLocation), home.filePath(QStringLiteral("Pictures")));

    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}
