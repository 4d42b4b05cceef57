// Opens every window and dialog of the program in turn, in each of its states (the main window's
// panels, the tabs, the wizard's pages), and hands each to a visitor while it is shown; and the
// accessible view of a window's controls that screen readers get.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Called once per window state: where names the window and its state ("okno główne / Ustawienia /
// Czcionki"), window is the top-level widget, shown.
using TWindowVisitor = std::function<void(const QString& where, QWidget* window)>;

// Needs an open, empty store (the walker adds a pool, a patient and a drug of its own).
void ForEveryWindow(const TWindowVisitor& visit);

// The controls of the window a user can reach or act on (buttons, edits, lists, spin boxes,
// sliders, focusable labels and pictures), visible in its present state; Qt's own parts of
// compound controls left out.
QList<QWidget*> InteractiveControls(QWidget* window);

// The name assistive technology announces for the control.
QString AccessibleName(QWidget* control);
// The accessible role's name, for messages.
QString AccessibleRoleName(QWidget* control);

// A visible caption with a mnemonic: the text as shown and the widget carrying it.
struct TCaption
{
    QString text;
    QString owner;
};
// The groups of captions whose mnemonics must differ: the window's visible captions (labels with
// buddies, buttons, group boxes, tab titles, menu bar titles) as one group, each menu's items as
// another.
QList<QList<TCaption>> MnemonicGroups(QWidget* window);
// The mnemonic letter of a caption, lower case; a null QChar when it has none ("&&" is a plain &).
QChar MnemonicOf(const QString& text);
