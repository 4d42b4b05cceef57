// The steps a user takes on the serial printing panel, shared by the tests that print series:
// choosing a list entry with the keyboard, typing a serial, printing through the page-count dialog.
#pragma once
#include "UiTestSupport.h"

#include "gui/serial/TFormNrSerPrint.h"
#include "gui/widgets/TSerialEdit.h"

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace serial_steps
{
// Chooses an entry of a list as the user does, with the keyboard (which emits activated).
inline bool Pick(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchFixedString);
    if (index < 0)
        return false;
    FocusOn(box);
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    return box->currentIndex() == index;
}

// Types a serial into a range field: select all, the digits, then Tab.
inline void TypeSerial(TSerialEdit* edit, qint64 value)
{
    FocusOn(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    TypeText(edit, QString::number(value).rightJustified(4, QLatin1Char('0')));
    QTest::keyClick(edit, Qt::Key_Tab);
}

struct TDialogSeen
{
    bool shown = false;
    int proposed = -1;
    bool readOnly = false;
};

// Presses "Drukuj" of the window's serial panel and drives the page-count dialog: pages < 0
// keeps the proposed count.
inline TDialogSeen Print(QWidget* window, int pages = -1)
{
    auto seen = std::make_shared<TDialogSeen>();
    OnModalOf<TFormNrSerPrint>([seen, pages](TFormNrSerPrint* d) {
        auto* spin = d->findChild<QSpinBox*>(QStringLiteral("EdLiczbaStron"));
        seen->shown = true;
        seen->proposed = spin->value();
        seen->readOnly = spin->isReadOnly();
        if (pages >= 0 && !spin->isReadOnly()) {
            spin->setFocus();
            spin->selectAll();
            TypeText(spin, QString::number(pages));
        }
        Click(d, "BDalej");
    });
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BRozmDrukuj")), Qt::LeftButton);
    DropModalWatchers(); // a refused printout shows no dialog: the caller checks shown
    return *seen;
}
} // namespace serial_steps
