/*
 * Drives every window of the program through its states for a visitor, and reads back the
 * accessibility facts the tests check. ForEveryWindow first stores a pool with a block. It then
 * walks the main window, the wizard, the pool dialogs, a print dialog and the registers. Each
 * walker builds its window on the stack and hands it to visitWithTabs, which shows it, lets queued
 * events run and calls the visitor once per tab state. InteractiveControls and MnemonicGroups use
 * the same child filter: not a separate window, visible in the present state, and not one of Qt's
 * own parts. The walk needs an open store, since it saves records before opening their lists.
 */
#include "WindowWalker.h"

#include "UiTestSupport.h"

#include "../import/XmzFixture.h"
#include "import/svImportChoice.h"
#include "import/svPulaImport.h"
#include "model/svNumbers.h"
#include "gui/tools/TFormControlSum.h"
#include "gui/history/TFormWydaneRecepty.h"
#include "gui/serial/TFormNrSerPrint.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "gui/app/TFormAbout.h"
#include "gui/app/TFormHasloSerwera.h"
#include "gui/widgets/TFormHelp.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svHelp.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "store/svDBPula.h"
#include "gui/pools/TFormAddPool.h"
#include "gui/pools/TFormImportXMLTree.h"
#include "gui/registers/TFormKartaLeku.h"
#include "gui/registers/TFormKartaPacj.h"
#include "gui/registers/TFormListaLekow.h"
#include "gui/registers/TFormListaPacj.h"
#include "gui/pools/TFormPulaBlokada.h"
#include "gui/pools/TFormPulaImportXML.h"
#include "gui/pools/TFormPulaListaBlokad.h"
#include "gui/pools/TFormPulaWlasciwosci.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

namespace
{
// What a change sets going (a window growing for its page, queued) is done before it is looked at.
void settle()
{
    // Three passes, because an event handled in one pass can post further events that only a later
    // pass delivers.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Shows the window, visits it, then once more for every further tab of each of its tab widgets.
void visitWithTabs(const TWindowVisitor& visit, const QString& where, QWidget* window)
{
    // The window is shown before the first visit, as TWindowVisitor promises, and settle lets its
    // layout finish first.
    window->show();
    settle();
    visit(where, window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        // A tab widget on a hidden page, such as inside a page of another tab widget that is not
        // current, is skipped. Each tab widget is put back to its kept index, so a nested one is
        // walked only if it sits on that page.
        if (!tabs->isVisibleTo(window))
            continue;
        // The current tab was already visited above. It is skipped in the loop and restored
        // afterwards, so the next tab widget is walked with this one in its starting state.
        const int kept = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == kept)
                continue;
            tabs->setCurrentIndex(i);
            settle();
            // The path names the tab by its text with '&' removed, so "&Czcionki" becomes
            // "Czcionki".
            visit(where + QStringLiteral(" / ") + tabs->tabText(i).remove(QLatin1Char('&')), window);
        }
        tabs->setCurrentIndex(kept);
    }
}

// Walks the main window: its splash, its five panels (the serial panel opened on the given pool),
// then dialogs it parents, then the help window. poolId is -1 when no pool could be stored.
void visitMainWindow(const TWindowVisitor& visit, const qint64 poolId)
{
    // Set before FormCreate, so a modal window opened during start-up is accepted and FormCreate
    // can return instead of blocking on it.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    TFormMain window;
    // When start-up fails, nothing of the main window is visited.
    if (!window.FormCreate())
        return;
    window.show();
    // A window the platform never exposes still has its controls to walk.
    (void)QTest::qWaitForWindowExposed(&window);
    // The splash is visited as a window of its own, then closed before the panels are walked.
    if (window.Splash()) {
        visit(QStringLiteral("ekran powitalny"), window.Splash());
        window.Splash()->close();
    }
    const QString main = QStringLiteral("okno główne");
    window.ShowStartPage();
    // Each panel is shown first and then walked under its own path, with its tab widgets.
    visitWithTabs(visit, main + QStringLiteral(" / strona startowa"), &window);
    window.ShowPoolPanel();
    visitWithTabs(visit, main + QStringLiteral(" / Pula numerów"), &window);
    window.ShowIssuePanel();
    visitWithTabs(visit, main + QStringLiteral(" / Wystawienie recepty"), &window);
    window.ShowSerialPanel(poolId);
    visitWithTabs(visit, main + QStringLiteral(" / Wydruk seryjny"), &window);
    window.ShowSettingsPanel();
    visitWithTabs(visit, main + QStringLiteral(" / Ustawienia"), &window);
    {
        // Each dialog lives in its own block, so it is destroyed before the next one opens and
        // only one of them exists at a time.
        TFormAbout about(&window);
        visitWithTabs(visit, QStringLiteral("O programie"), &about);
    }
    {
        TFormHasloSerwera password(QStringLiteral("lekarz@serwer.przychodni.lan"), &window);
        visitWithTabs(visit, QStringLiteral("hasło do serwera bazy danych"), &password);
    }
    {
        TFormControlSum calculator(&window);
        visitWithTabs(visit, QStringLiteral("Suma kontrolna"), &calculator);
    }
    {
        TFormWydaneRecepty history(window.Settings().FormSettings(), &window);
        visitWithTabs(visit, QStringLiteral("Wydane recepty"), &history);
    }
    ShowHelpTopic(100);
    // The help window is visited only if showing the topic created it. It is deleted right after,
    // so it does not outlive the walk.
    if (HelpWindow())
        visitWithTabs(visit, QStringLiteral("pomoc"), HelpWindow());
    delete HelpWindow();
    // The window ends the walk on its start page.
    window.ShowStartPage();
}

// Walks the three pages of the settings wizard. Click presses the page's next button, or fails the
// running test if that button is not found, and the following page is visited after it.
void visitWizard(const TWindowVisitor& visit)
{
    TFormUstawieniaWizard wizard;
    wizard.show();
    const QString where = QStringLiteral("kreator ustawień / strona %1");
    visitWithTabs(visit, where.arg(1), &wizard);
    Click(&wizard, "BtnNastepna1");
    visitWithTabs(visit, where.arg(2), &wizard);
    Click(&wizard, "BtnNastepna2");
    visitWithTabs(visit, where.arg(3), &wizard);
}

// Walks the four pool dialogs on the stored pool. It then walks the two XMZ import dialogs on an
// archive written here, with one document holding numbers built from k22 and k20.
void visitPoolDialogs(const TWindowVisitor& visit, const TPulaData& pool, const QString& k20, const QString& k22)
{
    {
        TFormAddPool d;
        visitWithTabs(visit, QStringLiteral("nowa pula"), &d);
    }
    {
        TFormPulaWlasciwosci d(pool);
        visitWithTabs(visit, QStringLiteral("właściwości puli"), &d);
    }
    {
        TFormPulaBlokada d(pool);
        visitWithTabs(visit, QStringLiteral("blokada numerów"), &d);
    }
    {
        TFormPulaListaBlokad d(pool);
        visitWithTabs(visit, QStringLiteral("lista blokad"), &d);
    }
    // The temporary folder is declared before the dialogs, so it is removed only after both import
    // dialogs are gone.
    QTemporaryDir dir;
    const QString xmz = dir.filePath(QStringLiteral("pule.xmz"));
    WriteZip(xmz, {{"lekarze.xml", XmzDocument("S", {{Num(k22, 300), Num(k22, 301)}, {Num(k20, 2000)}})}});
    std::vector<TXmzEntry> entries;
    // If the archive cannot be read back or holds no entry, the import dialogs are left out of the
    // walk; the blocks below use only its first entry.
    if (!LoadXmzArchive(xmz, &entries).Ok() || entries.empty())
        return;
    {
        TFormImportXMLTree d(ImportTreeOf(*entries.front().facade));
        visitWithTabs(visit, QStringLiteral("drzewo importu XMZ"), &d);
    }
    {
        TFormPulaImportXML d(xmz);
        // The dialog is filled with the runs ticked in the import tree of that same entry.
        d.AddRuns(TickedRuns(ImportTreeOf(*entries.front().facade)));
        visitWithTabs(visit, QStringLiteral("import XMZ"), &d);
    }
}

// A patient and an own drug are saved first, so the patient list, the patient card and the list of
// own drugs are walked with a record in them.
void visitRegisters(const TWindowVisitor& visit)
{
    TPacjent patient;
    patient.imie = QStringLiteral("Łucja");
    patient.nazwisko = QStringLiteral("Żak");
    patient.pesel = QStringLiteral("02270803624");
    SavePatient(patient);
    {
        // Opened in Choose mode, given an empty record.
        TFormListaPacj list(TPacjent(), TFormListaPacj::TMode::Choose);
        visitWithTabs(visit, QStringLiteral("lista pacjentów"), &list);
    }
    {
        TFormKartaPacj card(patient, QStringLiteral("12 "));
        visitWithTabs(visit, QStringLiteral("karta pacjenta"), &card);
    }
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść cynkowa");
    SaveOwnDrug(own);
    {
        TFormListaLekow list(TMedicine(), TFormListaLekow::TMode::Choose);
        visitWithTabs(visit, QStringLiteral("lista leków"), &list);
        // The same list is switched to the own drug base and walked again under a second path.
        list.ShowOwnBase(true);
        visitWithTabs(visit, QStringLiteral("lista leków własnych"), &list);
    }
    {
        TMedicine fresh;
        TFormKartaLeku card(fresh);
        visitWithTabs(visit, QStringLiteral("karta leku"), &card);
    }
}

// Qt's own parts of compound controls: the editor of a spin box or combo box, the scroll bars of
// a scroll area, the header of a list (named by its columns).
bool insideQtPart(QWidget* w, QWidget* window)
{
    // Names starting with qt_ are the ones Qt gives its internal child widgets.
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // Walks up to, but not including, the window: anything inside a qt_scrollarea_ container, the
    // holder of a scroll bar, is a Qt part however deep it sits.
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("qt_scrollarea_")) && p->objectName().endsWith(QLatin1String("container")))
            return true;
    QWidget* parent = w->parentWidget();
    // An editor inside a combo box or spin box belongs to its control, and so does a header whose
    // parent is an item view. A header view placed anywhere else is kept.
    return qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)
           || (qobject_cast<QHeaderView*>(w) && qobject_cast<QAbstractItemView*>(parent));
}

bool interactive(QWidget* w)
{
    if (qobject_cast<QTabBar*>(w) || qobject_cast<QMenuBar*>(w))
        return false; // the tabs and menu titles are named by their own texts
    // A group box is something to act on only when it carries a check box; a plain one is a frame.
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->isCheckable();
    // Beyond the listed control kinds, any widget reachable with Tab counts, which brings in
    // focusable labels and pictures.
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
           || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w)
           || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)
           || qobject_cast<TLinkLabel*>(w) || (w->focusPolicy() & Qt::TabFocus);
}

void addCaption(QList<TCaption>& group, const QString& text, const QString& owner)
{
    // Captions without a mnemonic are dropped, so every caption in a group has a non-null key: "Ą
    // && Ł" is not added, "&Łódź" is.
    if (!MnemonicOf(text).isNull())
        group.append({text, owner});
}
} // namespace

void ForEveryWindow(const TWindowVisitor& visit)
{
    const QString k20 = QStringLiteral("07123456789000000152");
    const QString k22 = QStringLiteral("0112304500000000012382");
    // The pool is stored once per walk, and AddBlock(10, 19) gives it a block, so the block
    // dialogs have something to show.
    std::optional<TPulaData> pool = AddPool(k20, NumberWithSerial(k20, 1000));
    if (pool)
        AddBlock(*pool, 10, 19);
    // Without a pool, the serial panel gets -1 and the pool dialogs are not walked.
    visitMainWindow(visit, pool ? pool->Id : -1);
    visitWizard(visit);
    if (pool)
        visitPoolDialogs(visit, *pool, k20, k22);
    {
        TFormNrSerPrint pages;
        pages.Prepare(QStringLiteral("120"), 4, false);
        visitWithTabs(visit, QStringLiteral("rozpoczęcie drukowania"), &pages);
    }
    visitRegisters(visit);
}

// Searches every descendant, not just direct children, and keeps those that pass the shared filter
// and interactive().
QList<QWidget*> InteractiveControls(QWidget* window)
{
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Child windows are skipped, as are widgets hidden in the present state, such as those on
        // another tab.
        if (w->isWindow() || !w->isVisibleTo(window) || insideQtPart(w, window))
            continue;
        if (interactive(w))
            controls << w;
    }
    return controls;
}

QString AccessibleName(QWidget* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    // Without an accessible interface the name is empty, so the control counts as unnamed.
    if (!iface)
        return {};
    // On Linux a combo box gives its current entry as its name; screen readers name it by its
    // label, and elsewhere Qt by its accessible name. The entry names nothing.
    if (qobject_cast<QComboBox*>(control)) {
        // An explicit accessible name comes first. Next is the first related label with a
        // non-empty name, such as a QLabel whose buddy is the combo box. With neither, the result
        // is empty, even when the combo box shows an entry.
        if (!control->accessibleName().isEmpty())
            return control->accessibleName();
        for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
            Q_UNUSED(relation);
            if (!label->text(QAccessible::Name).isEmpty())
                return label->text(QAccessible::Name);
        }
        return {};
    }
    return iface->text(QAccessible::Name);
}

QString AccessibleRoleName(QWidget* control)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (!iface)
        return QStringLiteral("(brak interfejsu)");
    // The role's enum key: QAccessible::ComboBox gives "ComboBox", as used in the messages built
    // from it.
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(iface->role()));
}

QChar MnemonicOf(const QString& text)
{
    // Looks for an '&' followed by another character, and steps over a pair "&&" as one literal &.
    // Trace for "A && &Ś": the & at index 2 is followed by &, so i jumps to 3 and the loop resumes
    // at 4; the & at 5 is followed by Ś, giving ś. The loop stops one short of the end, so a
    // trailing & is never a mnemonic.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Lower-casing makes "&K" and "&k" one key, and likewise Polish capitals such as Ł and ł.
        return text.at(i + 1).toLower();
    }
    return {};
}

QList<QList<TCaption>> MnemonicGroups(QWidget* window)
{
    // The captions of the window's own widgets form the first group. Then comes one group for each
    // QMenu under the window, even an empty one.
    QList<QList<TCaption>> groups;
    QList<TCaption> own;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // QMenu popups are windows, so this filter leaves them out and the second loop gathers
        // them instead.
        if (w->isWindow() || !w->isVisibleTo(window) || insideQtPart(w, window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label's mnemonic acts only through its buddy, so labels without one are not
            // captions.
            if (label->buddy())
                addCaption(own, label->text(), label->objectName());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            addCaption(own, button->text(), button->objectName());
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            addCaption(own, box->title(), box->objectName());
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                addCaption(own, tabs->tabText(i), tabs->objectName());
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    addCaption(own, a->text(), bar->objectName());
        }
    }
    groups << own;
    // Each menu is taken whether or not it is shown. Its owner in messages is its object name, or
    // its title when it has no name.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        QList<TCaption> items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                addCaption(items, a->text(), menu->objectName().isEmpty() ? menu->title() : menu->objectName());
        groups << items;
    }
    return groups;
}
