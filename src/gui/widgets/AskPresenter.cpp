/*
 * Builds the real Qt dialogs for Ask. present turns an AskBox into a QMessageBox with Polish
 * captions and maps the clicked button's role back to an AskAnswer. presentChoice shows a
 * non-editable combo QInputDialog and returns the chosen index. install hands both to Ask, which
 * then uses them whenever no test queue answers first.
 */
#include "gui/widgets/AskPresenter.h"

#include "gui/widgets/Ask.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace
{
AskAnswer present(const AskBox& box)
{
    // AskIcon::Information falls to the default branch and keeps this icon.
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (box.icon) {
    case AskIcon::Warning: icon = QMessageBox::Warning; break;
    case AskIcon::Error: icon = QMessageBox::Critical; break;
    case AskIcon::Question: icon = QMessageBox::Question; break;
    case AskIcon::None: icon = QMessageBox::NoIcon; break;
    default: break;
    }
    QMessageBox mb(icon, box.title, box.text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* copy = nullptr;
    // A box with an address gets selectable text and a copy button, whose click is checked before
    // the role mapping because it is none of the answer buttons.
    if (!box.address.isEmpty()) {
        mb.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        copy = mb.addButton(QStringLiteral("&Kopiuj adres"), QMessageBox::ActionRole);
        copy->setObjectName(QStringLiteral("BtnKopiujAdres"));
    }
    switch (box.buttons) {
    case AskButtons::YesNo:
        mb.setDefaultButton(mb.addButton(QStringLiteral("&Tak"), QMessageBox::YesRole));
        mb.setEscapeButton(mb.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole));
        break;
    case AskButtons::YesNoCancel:
        mb.setDefaultButton(mb.addButton(QStringLiteral("&Tak"), QMessageBox::YesRole));
        mb.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
        mb.setEscapeButton(mb.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole));
        break;
    case AskButtons::OkCancel:
        mb.setDefaultButton(mb.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        mb.setEscapeButton(mb.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole));
        break;
    default:
        // The lone OK button is also the escape button, so Esc closes the box as if OK were
        // pressed.
        mb.setEscapeButton(mb.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        break;
    }
    mb.exec();
    // Copying the address closes the box too and counts as Ok.
    if (copy && mb.clickedButton() == copy) {
        QGuiApplication::clipboard()->setText(box.address);
        return AskAnswer::Ok;
    }
    const auto role = mb.buttonRole(mb.clickedButton());
    switch (role) {
    case QMessageBox::YesRole: return AskAnswer::Yes;
    case QMessageBox::NoRole: return AskAnswer::No;
    case QMessageBox::RejectRole: return AskAnswer::Cancel;
    // AcceptRole and any role not listed end here: a YesNo box reports them as No, every other box
    // as Ok.
    default: return box.buttons == AskButtons::YesNo ? AskAnswer::No : AskAnswer::Ok;
    }
}
// A choice: the label over a list of the entries, "OK" and "Anuluj".
int presentChoice(const AskBox& box)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(box.title);
    dialog.setLabelText(box.text);
    dialog.setComboBoxItems(box.choices);
    dialog.setComboBoxEditable(false);
    // An out-of-range starting index leaves the dialog's own default selection.
    if (box.choice >= 0 && box.choice < box.choices.size())
        dialog.setTextValue(box.choices.at(box.choice));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Anuluj"));
    // A screen reader names the list by the question, not only by the entry chosen in it.
    if (auto* list = dialog.findChild<QComboBox*>()) {
        list->setAccessibleName(box.text);
        if (auto* label = dialog.findChild<QLabel*>())
            label->setBuddy(list);
    }
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The index is looked up from the chosen text, so with duplicate entries the first entry of
    // that text is returned.
    return int(box.choices.indexOf(dialog.textValue()));
}
} // namespace

namespace AskPresenter
{
void install()
{
    Ask::setPresenter(present);
    Ask::setChoicePresenter(presentChoice);
}
} // namespace AskPresenter
