// Qt's own texts in Polish: the standard file dialog and a line edit's context menu.
#include "UiTestSupport.h"

#include "base/QtTranslations.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The translation is taken off again so the other tests see the program as they expect it.
class PolishTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // InstallQtTranslations returns null when the Polish Qt catalogue cannot be loaded. The
        // assertion then stops the test before its checks fail one by one.
        translator = InstallQtTranslations();
        ASSERT_TRUE(translator) << "qtbase_pl not found (qt6-translations-l10n, tools/install-deps)";
    }
    void TearDown() override
    {
        if (translator) {
            // Removing the translator before deleting it keeps the application from holding a
            // deleted translator.
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    QTranslator* translator = nullptr;
};

// findChildren searches the whole widget tree, so texts are collected from every label and button
// at any depth.
QStringList ShownTexts(QWidget* root)
{
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>())
        texts << l->text();
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>())
        texts << b->text();
    return texts;
}
} // namespace

TEST_F(PolishTexts, FileDialogSpeaksPolish)
{
    QFileDialog dialog(nullptr, QStringLiteral("Wskaż plik"));
    // Without this option a platform dialog may be used, and it has no Qt labels or buttons to
    // read the texts from.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.show();
    // Pending events are processed so the shown dialog is painted and laid out before it is
    // grabbed and its texts are read.
    QCoreApplication::processEvents();
    // With SOLVIRA_SHOTS set the dialog's picture is kept for a look, like the other windows'.
    const QString shots = qEnvironmentVariable("SOLVIRA_SHOTS");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        dialog.grab().save(QDir(shots).filePath(QStringLiteral("QFileDialog-pl.png")));
    const QStringList texts = ShownTexts(&dialog);
    for (const char* polish : {"Szukaj w:", "Nazwa &pliku:", "&Otwórz", "Anuluj"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(polish))) << polish << " not in: " << texts.join(" | ").toStdString();
    // The Polish texts must replace the English ones, not sit beside them.
    for (const char* english : {"Look in:", "File &name:", "&Open", "Cancel"})
        EXPECT_FALSE(texts.contains(QString::fromLatin1(english))) << english;
}

TEST_F(PolishTexts, LineEditContextMenuSpeaksPolish)
{
    QLineEdit edit(QStringLiteral("Kowalski"));
    // createStandardContextMenu returns a new menu that the caller owns, so the unique_ptr deletes
    // it at the end of the test.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    for (const char* polish : {"&Cofnij", "&Przywróć", "W&ytnij", "S&kopiuj", "&Wklej", "Usuń", "Zaznacz wszystko"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(polish))) << polish << " not in: " << texts.join(" | ").toStdString();
}
