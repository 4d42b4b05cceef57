// The patient and drug registers: lists, cards, sorting, the ATC tree, on a real store.
#include "UiTestSupport.h"

#include "shell/svGlobals.h"
#include "shell/ui/TFormMain.h"
#include "shell/ui/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svDBLeki.h"
#include "store/svDBPacjent.h"
#include "store/svRegisters.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"
#include "ui/TFormKartaLeku.h"
#include "ui/TFormKartaPacj.h"
#include "ui/TFormListaLekow.h"
#include "ui/TFormListaPacj.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace
{
// Runs step on the modal window of type T once it is up (a list may be modal beneath it).
template <typename T>
void OnModalOf(std::function<void(T*)> step)
{
    // The timer is a child of ModalWatchers(), so it is deleted with that object. Every 20 ms it
    // checks the active modal widget; a modal of another type, such as a list beneath a card,
    // keeps it waiting. The step must be set up before the action that opens the modal, because
    // that action blocks in the modal's loop until step closes it.
    auto* timer = new QTimer(&ModalWatchers());
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before step runs, so the step runs
            // once even if it brings up another modal.
            timer->stop();
            timer->deleteLater();
            // Activating the modal sends the key clicks and focus changes made in step to it.
            QApplication::setActiveWindow(modal);
            step(modal);
        }
    });
    timer->start(20);
}

// The member pointer lets one helper list any text field of the rows, in the list's order.
QStringList Column(const QList<TPacjent>& rows, QString TPacjent::*field)
{
    QStringList out;
    for (const TPacjent& p : rows)
        out << p.*field;
    return out;
}

void ClickHeader(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    // The point is the middle of the section in the header viewport's coordinates, so the click
    // hits that column's section even when the header is scrolled.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void DoubleClickRow(QTableView* view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // A single click first makes the row current; the double click on the same point then acts on
    // that row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// The controls a user can reach with the keyboard whose accessible name is empty.
QStringList Unnamed(QWidget* root)
{
    QStringList names;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Controls without TabFocus, controls hidden relative to root, Qt's own qt_ children and
        // widgets with no object name are not checked, so a nameless widget never appears in the
        // result.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(root) || w->objectName().startsWith(QLatin1String("qt_"))
            || w->objectName().isEmpty())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        // A widget with no accessible interface counts as unnamed too.
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            names << w->objectName();
    }
    return names;
}

class RegistersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // This calls Schema::OpenStore, not OpenTestStore, so these tests run on the folder's file
        // in either mode.
        ASSERT_TRUE(Schema::OpenStore(folder.path(), &error)) << error.toStdString();
        // Help links are recorded in opened instead of being opened.
        SetUrlOpener([this](const QUrl& url) { opened << url; });
    }
    void TearDown() override
    {
        // The watchers stop first. The opener is reset because its lambda captures this. The store
        // closes last, after the shared tables are freed.
        StopModalWatchers();
        SetUrlOpener([](const QUrl&) {});
        FreeSharedTables();
        Db::Close();
    }
    // The address and birth date are filled too, so SavePatient gets a complete record.
    // EXPECT_TRUE is used because ASSERT_ cannot appear in a function that returns a value.
    TPacjent AddPatient(const char* imie, const char* nazwisko, const char* kch = "", const char* pesel = "")
    {
        TPacjent p;
        p.imie = QString::fromUtf8(imie);
        p.nazwisko = QString::fromUtf8(nazwisko);
        p.KCh = QString::fromUtf8(kch);
        p.pesel = QString::fromUtf8(pesel);
        p.miasto = QStringLiteral("Katowice");
        p.kodPocztowy = QStringLiteral("40-001");
        p.ulica = QStringLiteral("Mariacka");
        p.nrDomu = QStringLiteral("1");
        p.dataUr = QDate(1980, 1, 1);
        EXPECT_TRUE(SavePatient(p));
        return p;
    }
    // Two surnames start with kow in different case, two patients share branch 12, and one has no
    // branch; the sorting and filtering tests depend on this mix.
    void AddSomePatients()
    {
        AddPatient("Jan", "Kowalski", "12 Śląski");
        AddPatient("Anna", "Nowak", "06 Małopolski");
        AddPatient("Ewa", "kowalska", "01 Dolnośląski");
        AddPatient("Łucja", "Żak", "12 Śląski");
        AddPatient("Piotr", "Lis", "");
    }
    // true makes the folder the current directory for the length of the test.
    TempDataFolder folder{true};
    AskRecorder boxes;
    QList<QUrl> opened;
};

template <typename T>
T* Get(QWidget* parent, const char* name)
{
    // A missing child is reported as a failure under its name, and Child's result, null in that
    // case, is returned.
    T* w = Child<T>(parent, name);
    EXPECT_TRUE(w) << name;
    return w;
}
} // namespace

TEST_F(RegistersTest, PatientListFilterShowAllAndSorting)
{
    AddSomePatients();
    {
        // An empty filter lists every patient and hides the show-all button.
        TFormListaPacj list{TPacjent()};
        list.show();
        EXPECT_EQ(list.Rows().size(), 5);
        EXPECT_FALSE(Get<QPushButton>(&list, "BPokazWszystkich")->isVisible());
        // Surname order ignores case: the lower-case surname ending in a sorts before the
        // capitalised one ending in i, and Ż comes last.
        EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"kowalska", "Kowalski", "Lis", "Nowak", "Żak"}));
    }
    TPacjent filter;
    filter.nazwisko = QStringLiteral("kow");
    // A surname filter lists only the matches and shows the show-all button.
    TFormListaPacj list(filter);
    list.show();
    auto* view = Get<QTableView>(&list, "LV");
    auto* showAll = Get<QPushButton>(&list, "BPokazWszystkich");
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"kowalska", "Kowalski"}));
    EXPECT_TRUE(showAll->isVisible());
    // The typed prefix comes back with a * appended.
    EXPECT_EQ(list.Filter().nazwisko, QStringLiteral("kow*"));

    // Show all drops the filter and hides its own button.
    QTest::mouseClick(showAll, Qt::LeftButton);
    EXPECT_EQ(list.Rows().size(), 5);
    EXPECT_FALSE(showAll->isVisible());

    ClickHeader(view, pcNazwisko); // the list starts by surname: a click reverses
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"Żak", "Nowak", "Lis", "Kowalski", "kowalska"}));
    EXPECT_EQ(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickHeader(view, pcNazwisko);
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"kowalska", "Kowalski", "Lis", "Nowak", "Żak"}));
    ClickHeader(view, pcKCh); // another column starts ascending; equal branches in the store's order
    // Ascending by branch: the empty branch comes first, then 01, 06 and the two 12 rows, which
    // keep the order in which they were added.
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"Lis", "kowalska", "Nowak", "Kowalski", "Żak"}));
    EXPECT_EQ(view->horizontalHeader()->sortIndicatorSection(), int(pcKCh));
    EXPECT_EQ(view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(RegistersTest, PatientListSelectionDrivesTheActionsAndChoosingHandsTheRecordBack)
{
    AddSomePatients();
    TFormListaPacj list{TPacjent()};
    list.show();
    auto* view = Get<QTableView>(&list, "LV");
    // With no row selected, change, delete and choose are off, and new stays on.
    list.SelectRow(-1);
    for (const char* name : {"BZmien", "BUsun", "BWybierz"})
        EXPECT_FALSE(Get<QPushButton>(&list, name)->isEnabled()) << name;
    EXPECT_TRUE(Get<QPushButton>(&list, "BNowy")->isEnabled());
    EXPECT_EQ(view->actions().size(), 3); // the context menu
    // Row 2 in surname order is the third patient; the double click chooses it and accepts the
    // dialog.
    DoubleClickRow(view, 2);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    // Chosen() carries the whole record, not only the shown columns, as the city shows.
    EXPECT_EQ(list.Chosen().nazwisko, QStringLiteral("Lis"));
    EXPECT_EQ(list.Chosen().miasto, QStringLiteral("Katowice"));

    TFormListaPacj again{TPacjent()};
    again.show();
    // Row 4 is the last surname; Return on the table chooses it too.
    again.SelectRow(4);
    QTest::keyClick(Get<QTableView>(&again, "LV"), Qt::Key_Return);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.Chosen().nazwisko, QStringLiteral("Żak"));
}

TEST_F(RegistersTest, NewAfterASearchStartsTheCardWithTheTypedTextAndAddsTheRow)
{
    AddSomePatients();
    TPacjent filter;
    // The search uses wildcards; the card should start with the typed text without them.
    filter.nazwisko = QStringLiteral("Kow*");
    filter.imie = QStringLiteral("*a");
    TFormListaPacj list(filter);
    // This is a prefix of a branch name; the new card picks the matching branch.
    list.SetProviderBranch(QStringLiteral("12 "));
    list.show();
    QString surname, firstName, branch;
    // The step is registered before the click on new, which blocks until the card closes.
    OnModalOf<TFormKartaPacj>([&](TFormKartaPacj* card) {
        surname = Get<QLineEdit>(card, "EdNazwisko")->text();
        firstName = Get<QLineEdit>(card, "EdImie")->text();
        branch = Get<QComboBox>(card, "EdKCh")->currentText();
        Get<QLineEdit>(card, "EdNazwisko")->setText(QStringLiteral("Kowalczyk"));
        Get<QLineEdit>(card, "EdImie")->setText(QStringLiteral("Maria"));
        Get<QDateEdit>(card, "EdDataUr")->setDate(QDate(1970, 3, 3));
        for (const char* name : {"EdMiasto", "EdUlica", "EdNrDomu"})
            Get<QLineEdit>(card, name)->setText(QStringLiteral("X"));
        auto* kod = Get<QLineEdit>(card, "EdKod");
        kod->setFocus();
        // The cursor goes to the start so the digits fill the code's mask from its first position;
        // 40123 shows as 40-123.
        kod->home(false);
        TypeText(kod, QStringLiteral("40123"));
        Click(card, "BOk");
    });
    Click(&list, "BNowy");
    EXPECT_EQ(surname, QStringLiteral("Kow"));
    EXPECT_EQ(firstName, QStringLiteral("a"));
    EXPECT_EQ(branch, QStringLiteral("12 Śląski"));
    // After OK, the new patient's row is the current row of the list.
    ASSERT_EQ(list.CurrentRow() >= 0, true);
    const TPacjent added = list.Rows().at(list.CurrentRow());
    EXPECT_EQ(added.nazwisko, QStringLiteral("Kowalczyk"));
    EXPECT_EQ(added.kodPocztowy, QStringLiteral("40-123"));
    EXPECT_EQ(added.KCh, QStringLiteral("12 Śląski"));
    EXPECT_GT(added.idPacjenta, 0);
    // The five patients plus the new one.
    EXPECT_EQ(ListPatients().size(), 6);
}

TEST_F(RegistersTest, PatientCardPeselFillsSexAndDateOrWarns)
{
    TPacjent p;
    TFormKartaPacj card(p, QString());
    card.show();
    QApplication::setActiveWindow(&card);
    auto* pesel = Get<QLineEdit>(&card, "EdPesel");
    auto* sex = Get<QComboBox>(&card, "EdPlec");
    auto* born = Get<QDateEdit>(&card, "EdDataUr");
    // A new card starts with no sex chosen and an empty date.
    EXPECT_EQ(sex->currentIndex(), -1);
    EXPECT_EQ(born->text().trimmed(), QString());
    pesel->setFocus();
    TypeText(pesel, QStringLiteral("02270803624xyz")); // the month 27: a birth in the 2000s; only 11 digits go in
    EXPECT_EQ(pesel->text(), QStringLiteral("02270803624"));
    // Leaving the field fills the sex and birth date from the number without any box.
    QTest::keyClick(pesel, Qt::Key_Tab);
    EXPECT_EQ(sex->currentText(), QStringLiteral("Kobieta"));
    EXPECT_EQ(born->date(), QDate(2002, 7, 8));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A valid check digit over an impossible month: the sex follows, the typed date stays.
    born->setDate(QDate(1975, 5, 5));
    pesel->setFocus();
    pesel->setText(QStringLiteral("02451212344"));
    QTest::keyClick(pesel, Qt::Key_Tab);
    EXPECT_EQ(born->date(), QDate(1975, 5, 5));
    EXPECT_TRUE(boxes.shown().isEmpty());

    pesel->setFocus();
    // The same number with a different last digit fails the check: one warning appears, and the
    // date is left as it was.
    pesel->setText(QStringLiteral("02270803625"));
    QTest::keyClick(pesel, Qt::Key_Tab);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Uwaga"));
    EXPECT_EQ(boxes.shown().at(0).icon, AskIcon::Warning);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("wprowadzony PESEL jest niepoprawny!"));
    EXPECT_EQ(born->date(), QDate(1975, 5, 5));

    // OK refuses the invalid PESEL with the same warning, before anything else.
    Ask::clearShown();
    Click(&card, "BOk");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("wprowadzony PESEL jest niepoprawny!"));
    EXPECT_TRUE(card.isVisible());
    // Focus goes back to the field with the faulty number.
    EXPECT_EQ(card.focusWidget(), pesel);

    // Closing from the field says nothing more.
    Ask::clearShown();
    pesel->setFocus();
    // Escape closes the card from the field without checking the number again.
    QTest::keyClick(pesel, Qt::Key_Escape);
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(RegistersTest, ADateIsTypedIntoTheEmptyDateField)
{
    // The date is accepted whether it is typed with or without separators.
    for (const char* typed : {"1990-05-06", "19900506"}) {
        TPacjent p;
        TFormKartaPacj card(p, QString());
        card.show();
        QApplication::setActiveWindow(&card);
        auto* born = Get<QDateEdit>(&card, "EdDataUr");
        born->setFocus();
        TypeText(born, QString::fromLatin1(typed));
        QTest::keyClick(born, Qt::Key_Tab);
        EXPECT_EQ(born->date(), QDate(1990, 5, 6)) << typed;
        born->setFocus();
        born->selectAll();
        TypeText(born, QStringLiteral("abc")); // not a date: the date stays
        QTest::keyClick(born, Qt::Key_Tab);
        EXPECT_EQ(born->date(), QDate(1990, 5, 6)) << typed;
    }
}

TEST_F(RegistersTest, OkTakesAPeselNotYetLeft)
{
    // Typed and confirmed at once with a click: the sex and date still follow, one warning at most.
    struct Case
    {
        const char* pesel;
        bool accepted;
        int warnings;
    } cases[] = {{"02270803624", true, 0}, {"02270803625", false, 1}, {"", true, 0}};
    for (const Case& c : cases) {
        Ask::clearShown();
        TPacjent p;
        p.imie = QStringLiteral("Ala");
        p.nazwisko = QStringLiteral("Nowak");
        p.miasto = QStringLiteral("Opole");
        p.kodPocztowy = QStringLiteral("45-001");
        p.ulica = QStringLiteral("Długa");
        p.nrDomu = QStringLiteral("1");
        p.dataUr = QDate(1990, 1, 1);
        TFormKartaPacj card(p, QString());
        card.show();
        QApplication::setActiveWindow(&card);
        auto* pesel = Get<QLineEdit>(&card, "EdPesel");
        pesel->setFocus();
        TypeText(pesel, QString::fromLatin1(c.pesel));
        // OK is clicked while the field still has focus, with no Tab first.
        QTest::mouseClick(Get<QPushButton>(&card, "BOk"), Qt::LeftButton);
        EXPECT_EQ(card.result() == QDialog::Accepted, c.accepted) << c.pesel;
        EXPECT_EQ(boxes.shown().size(), c.warnings) << c.pesel;
        // The sex and date are checked only for the non-empty valid number; the card writes them
        // back into p.
        if (c.accepted && *c.pesel) {
            EXPECT_EQ(p.plec, QStringLiteral("K"));
            EXPECT_EQ(p.dataUr, QDate(2002, 7, 8));
        }
    }
}

TEST_F(RegistersTest, PatientCardRequiredFieldsInTheirOrder)
{
    TPacjent p;
    // The card starts with first name, surname and city filled, so the first OK stops at the
    // cleared first name.
    p.imie = QStringLiteral("Jan");
    p.nazwisko = QStringLiteral("Nowak");
    p.miasto = QStringLiteral("Gliwice");
    TFormKartaPacj card(p, QString());
    card.show();
    QApplication::setActiveWindow(&card);
    struct Step
    {
        const char* field; // emptied (or left incomplete) before OK
        const char* message;
    };
    auto* kod = Get<QLineEdit>(&card, "EdKod");
    Get<QLineEdit>(&card, "EdImie")->clear();
    // Each OK reports only the first missing field and moves focus to it.
    Click(&card, "BOk");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Błąd"));
    EXPECT_EQ(boxes.shown().at(0).icon, AskIcon::Error);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("nie zostało wprowadzone wymagane pole: Imię"));
    EXPECT_EQ(card.focusWidget()->objectName(), QStringLiteral("EdImie"));
    TypeText(Get<QLineEdit>(&card, "EdImie"), QStringLiteral("Jan"));

    // An incomplete postal code counts as missing.
    kod->setFocus();
    kod->home(false);
    // Three digits fill the mask only as far as 40-1, which still counts as incomplete.
    TypeText(kod, QStringLiteral("401"));
    EXPECT_EQ(kod->text(), QStringLiteral("40-1"));
    const Step steps[] = {
        {"EdKod", "Kod pocztowy"},
    };
    for (const Step& s : steps) {
        Ask::clearShown();
        Click(&card, "BOk");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("nie zostało wprowadzone wymagane pole: ") + QString::fromUtf8(s.message));
        EXPECT_EQ(card.focusWidget()->objectName(), QString::fromLatin1(s.field));
    }
    // Completes the code to 40-123.
    TypeText(kod, QStringLiteral("23"));
    // The remaining fields, in the order OK asks for them; each one is filled before the next OK.
    const char* const rest[][2] = {{"EdUlica", "Ulica"}, {"EdNrDomu", "Nr domu"}, {"EdDataUr", "Data urodzenia"}};
    for (const auto& r : rest) {
        Ask::clearShown();
        Click(&card, "BOk");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("nie zostało wprowadzone wymagane pole: ") + QString::fromUtf8(r[1]));
        EXPECT_EQ(card.focusWidget()->objectName(), QString::fromLatin1(r[0]));
        // A line edit gets a digit; the one field that is not a line edit, the date, gets a date.
        if (auto* edit = qobject_cast<QLineEdit*>(card.focusWidget()))
            TypeText(edit, QStringLiteral("5"));
        else
            Get<QDateEdit>(&card, "EdDataUr")->setDate(QDate(1960, 2, 29));
    }
    Ask::clearShown();
    // The two checks exclude each other: ticking the second unticks the first.
    Get<QCheckBox>(&card, "CBProFamilia")->click();
    Get<QCheckBox>(&card, "CBProAuctore")->click();
    EXPECT_FALSE(Get<QCheckBox>(&card, "CBProFamilia")->isChecked());
    Click(&card, "BOk");
    EXPECT_TRUE(boxes.shown().isEmpty());
    // OK writes the card into p, the record it was given.
    EXPECT_EQ(card.result(), QDialog::Accepted);
    EXPECT_EQ(p.kodPocztowy, QStringLiteral("40-123"));
    EXPECT_EQ(p.dataUr, QDate(1960, 2, 29));
    EXPECT_TRUE(p.proAuctore);
    EXPECT_FALSE(p.proFamilia);
    EXPECT_EQ(p.plec, QString());
    EXPECT_EQ(p.uprawnienia, QString()); // the sorted list starts with its empty entry
}

TEST_F(RegistersTest, DeleteAsksAndAFailedSaveKeepsTheCardWithTheTyping)
{
    AddSomePatients();
    TFormListaPacj list{TPacjent()};
    list.show();
    // Row 0 in surname order is the lower-case surname.
    list.SelectRow(0); // kowalska
    // The queued answer is what the recorded box returns; No keeps all five rows.
    Ask::queueAnswer(AskAnswer::No);
    Click(&list, "BUsun");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Pytanie"));
    EXPECT_EQ(boxes.shown().at(0).buttons, AskButtons::YesNo);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Czy chcesz usunąć dane pacjenta: Ewa kowalska ?"));
    EXPECT_EQ(list.Rows().size(), 5);
    // Yes deletes the row from the list and from the store.
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&list, "BUsun");
    EXPECT_EQ(list.Rows().size(), 4);
    EXPECT_EQ(ListPatients().size(), 4);

    // The patient goes from the store while its card is open: the save fails, the card stays.
    list.SelectRow(0);
    const TPacjent shown = list.Rows().at(0);
    bool stillOpen = false;
    QString typed;
    OnModalOf<TFormKartaPacj>([&](TFormKartaPacj* card) {
        // Deletes the shown patient's row directly in the store while the card is open, so the
        // card's save has no record left to write.
        ASSERT_TRUE(Db::Exec(QStringLiteral("DELETE FROM data_106 WHERE idPacjenta = ?"), {shown.idPacjenta}));
        Ask::clearShown();
        auto* street = Get<QLineEdit>(card, "EdUlica");
        street->setText(QStringLiteral("Nowa ulica"));
        Click(card, "BOk");
        stillOpen = card->isVisible();
        typed = street->text();
        // The step closes the card itself, since OK left it open; the click on change returns only
        // then.
        card->reject();
    });
    Click(&list, "BZmien");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(typed, QStringLiteral("Nowa ulica"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Błąd"));
    EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("Nie udało się zapisać danych pacjenta.")));
    EXPECT_EQ(list.Rows().at(0).ulica, QStringLiteral("Mariacka")); // the row as it was
}

TEST_F(RegistersTest, DrugListBasesActionsAndDeletingFromTheMainBase)
{
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść własna");
    // One drug is saved in the own base for the later switch to it.
    ASSERT_TRUE(SaveOwnDrug(own));
    TMedicine filter;
    filter.Nazwa = QStringLiteral("biso");
    TFormListaLekow list(filter);
    list.show();
    // The search text is shown followed by three dots.
    EXPECT_EQ(Get<QLineEdit>(&list, "EdSearch")->text(), QStringLiteral("biso..."));
    ASSERT_FALSE(list.Rows().isEmpty());
    const int found = int(list.Rows().size());
    // Every match starts with the search text, in any case.
    for (const TMedicine& m : list.Rows())
        EXPECT_TRUE(m.Nazwa.startsWith(QStringLiteral("Biso"), Qt::CaseInsensitive));
    // In the main base, new and edit are off, delete is on, and the ATC panel is shown.
    EXPECT_FALSE(Get<QPushButton>(&list, "BNowy")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(&list, "BZmien")->isEnabled());
    EXPECT_TRUE(Get<QPushButton>(&list, "BUsun")->isEnabled());
    EXPECT_TRUE(Get<QWidget>(&list, "Panel1")->isVisible());

    list.SelectRow(0);
    const TMedicine first = list.Rows().at(0);
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&list, "BUsun");
    ASSERT_EQ(boxes.shown().size(), 1);
    // Deleting from the main base asks with an extra note, which the own base's question lacks, as
    // checked further down.
    EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("Czy chcesz usunąć z listy lek: ") + first.Nazwa + " ?"));
    EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("ponownej instalacji")));
    EXPECT_EQ(list.Rows().size(), found - 1);
    // The drug is gone from the store too, not only from the list.
    EXPECT_EQ(ListMainDrugs(filter).size(), found - 1);

    // The own base: the whole of it, no search text and no ATC panel; new and edit enabled.
    Get<QRadioButton>(&list, "RBLekiLocal")->click();
    // The own base shows all its rows, whatever the search text.
    ASSERT_EQ(list.Rows().size(), 1);
    EXPECT_EQ(list.Rows().at(0).Nazwa, QStringLiteral("Maść własna"));
    EXPECT_FALSE(Get<QWidget>(&list, "EdSearch")->isVisible());
    EXPECT_FALSE(Get<QWidget>(&list, "Panel1")->isVisible());
    EXPECT_TRUE(list.AtcShown().isEmpty());
    EXPECT_TRUE(Get<QPushButton>(&list, "BNowy")->isEnabled());
    EXPECT_TRUE(Get<QPushButton>(&list, "BZmien")->isEnabled());
    Ask::clearShown();
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&list, "BUsun");
    EXPECT_FALSE(boxes.shown().at(0).text.contains(QStringLiteral("instalacji")));
    EXPECT_TRUE(ListOwnDrugs().isEmpty());

    // A search text that begins no name: an empty main list.
    filter.Nazwa = QStringLiteral("Qqq");
    TFormListaLekow none(filter);
    // No name starts with this text, so there are no rows and no ATC levels.
    EXPECT_TRUE(none.Rows().isEmpty());
    EXPECT_TRUE(none.AtcShown().isEmpty());
}

TEST_F(RegistersTest, AtcTreeShowsTheLevelsFoundAndIsRebuiltOnlyForANewCode)
{
    // Three drugs found by one search: two share a new code, and the third uses a code the base
    // already names at every level.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_108 (nazwa, atc) VALUES ('Zzlek a', 'Q99AA01'), ('Zzlek b', 'Q99AA01'), "
                                        "('Zzlek c', 'C07AB07')")));
    // Names are given for the new code and one of its levels only, so its chain below has just
    // those two entries.
    ASSERT_TRUE(Db::Exec(QStringLiteral("INSERT INTO data_107 (KOD_ATC, NAZWA) VALUES ('Q99', 'grupa'), ('Q99AA01', 'substancja')")));
    TMedicine filter;
    filter.Nazwa = QStringLiteral("zzlek");
    TFormListaLekow list(filter);
    list.show();
    auto* tree = Get<QTreeWidget>(&list, "ATCTree");
    ASSERT_EQ(list.Rows().size(), 3);
    // Follows the first child down the tree. Each level must be expanded and have at most one
    // child, so the tree is a single chain.
    auto chain = [&] {
        QStringList out;
        for (QTreeWidgetItem* item = tree->topLevelItem(0); item; item = item->child(0)) {
            EXPECT_TRUE(item->isExpanded() || item->childCount() == 0);
            EXPECT_LE(item->childCount(), 1);
            out << item->text(0);
        }
        return out;
    };
    // Rows are ordered by name, so row 2 is the drug with the existing code and its five levels.
    list.SelectRow(2);
    EXPECT_EQ(chain(), (QStringList{"C - Układ sercowo-naczyniowy", "C07 - Leki beta-adrenolityczne", "C07A - Leki beta-adrenolityczne",
                                    "C07AB - Leki beta-adrenolityczne selektywne", "C07AB07 - bisoprolol"}));
    EXPECT_EQ(tree->topLevelItemCount(), 1);
    list.SelectRow(0);
    EXPECT_EQ(chain(), (QStringList{"Q99 - grupa", "Q99AA01 - substancja"}));
    QTreeWidgetItem* top = tree->topLevelItem(0);
    list.SelectRow(1); // the same code: the tree stays
    // The top item is the same object, so the tree was not rebuilt.
    EXPECT_EQ(tree->topLevelItem(0), top);
    list.SelectRow(-1);
    // With no selection the tree is empty.
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(RegistersTest, NewDrugCardPresetsTheUnitAndWantsAName)
{
    TMedicine filter;
    // Browse mode hides the choose button.
    TFormListaLekow list(filter, TFormListaLekow::TMode::Browse);
    list.show();
    EXPECT_FALSE(Get<QPushButton>(&list, "BWybierz")->isVisible());
    // Switches to the own base, where new is allowed.
    list.ShowOwnBase(true);
    QString unit;
    bool okAtStart = true, okWithBlanks = true;
    // The step is registered before the click on new, which blocks until the card closes.
    OnModalOf<TFormKartaLeku>([&](TFormKartaLeku* card) {
        unit = Get<QLineEdit>(card, "EdJM")->text();
        auto* ok = Get<QPushButton>(card, "BOk");
        okAtStart = ok->isEnabled();
        auto* name = Get<QLineEdit>(card, "EdNazwa");
        EXPECT_EQ(card->focusWidget(), name);
        // Blanks alone do not count as a name, so OK stays off.
        TypeText(name, QStringLiteral("   "));
        okWithBlanks = ok->isEnabled();
        name->clear();
        TypeText(name, QStringLiteral("Żel łagodzący"));
        TypeText(Get<QLineEdit>(card, "EdDawka"), QStringLiteral("5%"));
        Click(card, "BOk");
    });
    Click(&list, "BNowy");
    EXPECT_EQ(unit, QStringLiteral("op."));
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(okWithBlanks);
    // The list is refreshed with the new drug.
    ASSERT_EQ(list.Rows().size(), 1);
    const TMedicine stored = ListOwnDrugs().at(0);
    EXPECT_EQ(stored.Nazwa, QStringLiteral("Żel łagodzący"));
    EXPECT_EQ(stored.Dawka, QStringLiteral("5%"));
    EXPECT_EQ(stored.Jm, QStringLiteral("op."));

    // Editing keeps the fields the card does not show; a stored drug's card starts on OK.
    ASSERT_TRUE(Db::Exec(QStringLiteral("UPDATE data_110 SET atc = 'C07AB07', odplat = 3")));
    list.Refill();
    list.SelectRow(0);
    OnModalOf<TFormKartaLeku>([&](TFormKartaLeku* card) {
        EXPECT_EQ(card->focusWidget()->objectName(), QStringLiteral("BOk"));
        Get<QLineEdit>(card, "EdPostac")->setText(QStringLiteral("żel"));
        // Return presses the card's focused OK button.
        QTest::keyClick(card, Qt::Key_Return);
    });
    QTest::keyClick(Get<QTableView>(&list, "LV"), Qt::Key_Return); // Enter opens the card when browsing
    const TMedicine edited = ListOwnDrugs().at(0);
    EXPECT_EQ(edited.Postac, QStringLiteral("żel"));
    // The hidden fields survive the edit.
    EXPECT_EQ(edited.Atc, QStringLiteral("C07AB07"));
    EXPECT_EQ(edited.Odplatnosc, 3);
}

TEST_F(RegistersTest, ChoosingADrugHandsBackAllItsFields)
{
    TMedicine filter;
    filter.Nazwa = QStringLiteral("Acard");
    TFormListaLekow list(filter);
    list.show();
    // This relies on the drug base in the store; the first match is the drug the search names.
    ASSERT_FALSE(list.Rows().isEmpty());
    DoubleClickRow(Get<QTableView>(&list, "LV"), 0);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.Chosen().Nazwa, QStringLiteral("Acard"));
    EXPECT_EQ(list.Chosen().Atc, QStringLiteral("B01AC06"));
    EXPECT_EQ(list.Chosen().Postac, QStringLiteral("tabl. dojel."));
    EXPECT_EQ(list.Chosen().Dawka, QStringLiteral("150"));
    EXPECT_EQ(list.Chosen().Opakowanie, QStringLiteral("60 szt."));
    EXPECT_GT(list.Chosen().IdLeku, 0);
}

TEST_F(RegistersTest, HelpButtonsAndKeysOpenTheirTopics)
{
    TFormListaPacj patients{TPacjent()};
    patients.show();
    // The patient list's help button and F1 on the drug list each open one topic through the
    // recorded opener.
    QTest::mouseClick(Get<QToolButton>(&patients, "PicBtn1"), Qt::LeftButton);
    TFormListaLekow drugs{TMedicine()};
    drugs.show();
    QApplication::setActiveWindow(&drugs);
    QTest::keyClick(&drugs, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 2);
    // Each register opens a topic file of its own.
    EXPECT_TRUE(opened.at(0).toLocalFile().endsWith(QStringLiteral("30201.html")));
    EXPECT_TRUE(opened.at(1).toLocalFile().endsWith(QStringLiteral("30202.html")));
}

TEST_F(RegistersTest, EveryReachableControlHasAnAccessibleName)
{
    TPacjent p;
    TMedicine m;
    TFormListaPacj patients{TPacjent()};
    TFormKartaPacj patientCard(p, QString());
    TFormListaLekow drugs{TMedicine()};
    TFormKartaLeku drugCard(m);
    // The check sees a control nothing names.
    QDialog bare;
    (new QLineEdit(&bare))->setObjectName(QStringLiteral("EdBezNazwy"));
    bare.show();
    EXPECT_EQ(Unnamed(&bare), QStringList{"EdBezNazwy"});
    // The four register dialogs, each shown before the check, since Unnamed looks only at visible
    // controls.
    for (QDialog* d : std::initializer_list<QDialog*>{&patients, &patientCard, &drugs, &drugCard}) {
        d->show();
        EXPECT_EQ(Unnamed(d), QStringList()) << d->objectName().toStdString();
    }
}

TEST_F(RegistersTest, MainMenuOpensBothRegistersForBrowsing)
{
    AddSomePatients();
    // Creating the window brings up the first-run wizard as a modal, and it is accepted here.
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); }); // the first-run wizard
    TFormMain window;
    ASSERT_TRUE(window.FormCreate());
    auto* patients = window.findChild<QAction*>("MPacjenci");
    auto* drugs = window.findChild<QAction*>("MLeki");
    ASSERT_TRUE(patients && drugs);
    EXPECT_EQ(patients->text(), QStringLiteral("Pa&cjenci..."));
    EXPECT_EQ(drugs->text(), QStringLiteral("&Leki..."));
    int rows = -1;
    bool choosing = true;
    // The step is registered before the trigger, which blocks while the list is open.
    OnModalOf<TFormListaPacj>([&](TFormListaPacj* list) {
        rows = int(list->Rows().size());
        choosing = Get<QPushButton>(list, "BWybierz")->isVisible();
        list->reject();
    });
    patients->trigger();
    EXPECT_EQ(rows, 5);
    // Opened from the menu, the lists only browse: the choose button is hidden.
    EXPECT_FALSE(choosing);
    OnModalOf<TFormListaLekow>([&](TFormListaLekow* list) {
        rows = int(list->Rows().size());
        choosing = Get<QPushButton>(list, "BWybierz")->isVisible();
        list->reject();
    });
    drugs->trigger();
    EXPECT_EQ(rows, 740);
    EXPECT_FALSE(choosing);
}
