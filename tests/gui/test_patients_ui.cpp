// The patient register: list, search, order, card, PESEL, required fields, on a real store.
#include "RegistersTestSupport.h"

// The list sorts names case-insensitively and puts "Ż" after "N", so "kowalska" comes before
// "Kowalski" ('a' < 'i') and "Żak" comes last.
TEST_F(RegistersTest, PatientListFilterShowAllAndSorting)
{
    AddSomePatients();
    {
        // An empty TPacjent filters nothing, so all five stored patients are listed and there is
        // nothing to reset.
        TFormListaPacj list{TPacjent()};
        list.show();
        EXPECT_EQ(list.Rows().size(), 5);
        EXPECT_FALSE(Get<QPushButton>(&list, "BPokazWszystkich")->isVisible());
        EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"kowalska", "Kowalski", "Lis", "Nowak", "Żak"}));
    }
    TPacjent filter;
    filter.nazwisko = QStringLiteral("kow");
    // A non-empty filter hides the other rows, and the "show all" button appears so they can be
    // brought back.
    TFormListaPacj list(filter);
    list.show();
    auto* view = Get<QTableView>(&list, "LV");
    auto* showAll = Get<QPushButton>(&list, "BPokazWszystkich");
    // The "kow" filter matches both case variants, so the search ignores case the way the sort
    // does.
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"kowalska", "Kowalski"}));
    EXPECT_TRUE(showAll->isVisible());
    // A bare prefix is stored back as a trailing wildcard, so "kow" becomes "kow*" and matches any
    // surname starting with it.
    EXPECT_EQ(list.Filter().nazwisko, QStringLiteral("kow*"));

    // Clicking "show all" drops the filter, lists the five rows again and hides the button once
    // more.
    QTest::mouseClick(showAll, Qt::LeftButton);
    EXPECT_EQ(list.Rows().size(), 5);
    EXPECT_FALSE(showAll->isVisible());

    ClickHeader(view, pcNazwisko); // the list starts by surname: a click reverses
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"Żak", "Nowak", "Lis", "Kowalski", "kowalska"}));
    EXPECT_EQ(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    ClickHeader(view, pcNazwisko);
    EXPECT_EQ(Column(list.Rows(), &TPacjent::nazwisko), (QStringList{"kowalska", "Kowalski", "Lis", "Nowak", "Żak"}));
    // Rows with equal branches keep the order the store gave them rather than falling back to
    // surname order.
    ClickHeader(view, pcKCh); // another column starts ascending; equal branches in the store's order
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
    // With no row selected, only the buttons that need a record are turned off; "BNowy" can still
    // create one.
    list.SelectRow(-1);
    for (const char* name : {"BZmien", "BUsun", "BWybierz"})
        EXPECT_FALSE(Get<QPushButton>(&list, name)->isEnabled()) << name;
    EXPECT_TRUE(Get<QPushButton>(&list, "BNowy")->isEnabled());
    EXPECT_EQ(view->actions().size(), 3); // the context menu
    // Row 2 in surname order is "Lis". A double click accepts the dialog, and Chosen returns that
    // row's full record, including its city.
    DoubleClickRow(view, 2);
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.Chosen().nazwisko, QStringLiteral("Lis"));
    EXPECT_EQ(list.Chosen().miasto, QStringLiteral("Katowice"));

    TFormListaPacj again{TPacjent()};
    again.show();
    // Row 4 in surname order is "Żak". Return on the view accepts the dialog just as a double
    // click does.
    again.SelectRow(4);
    QTest::keyClick(Get<QTableView>(&again, "LV"), Qt::Key_Return);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.Chosen().nazwisko, QStringLiteral("Żak"));
}

TEST_F(RegistersTest, NewAfterASearchStartsTheCardWithTheTypedTextAndAddsTheRow)
{
    AddSomePatients();
    TPacjent filter;
    filter.nazwisko = QStringLiteral("Kow*");
    // The wildcards in both fields are stripped when the card is prefilled: "Kow*" gives "Kow" and
    // "*a" gives "a".
    filter.imie = QStringLiteral("*a");
    TFormListaPacj list(filter);
    // The branch is given as a code with a trailing space. The card then selects the whole combo
    // entry that starts with it, "12 Śląski".
    list.SetProviderBranch(QStringLiteral("12 "));
    list.show();
    QString surname, firstName, branch;
    // The card is modal, so its handler has to be registered before the click that opens it, or
    // the click would block.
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
        // Moving the cursor to the start of the postal-code field lets the five digits fill its
        // mask from the left, so "40123" is shown as "40-123".
        kod->home(false);
        TypeText(kod, QStringLiteral("40123"));
        Click(card, "BOk");
    });
    Click(&list, "BNowy");
    EXPECT_EQ(surname, QStringLiteral("Kow"));
    EXPECT_EQ(firstName, QStringLiteral("a"));
    EXPECT_EQ(branch, QStringLiteral("12 Śląski"));
    // After a save, the new patient's row becomes the current one; the test reads the record from
    // that row.
    ASSERT_EQ(list.CurrentRow() >= 0, true);
    const TPacjent added = list.Rows().at(list.CurrentRow());
    EXPECT_EQ(added.nazwisko, QStringLiteral("Kowalczyk"));
    EXPECT_EQ(added.kodPocztowy, QStringLiteral("40-123"));
    EXPECT_EQ(added.KCh, QStringLiteral("12 Śląski"));
    // A positive id shows the record went into the store and got its key there, rather than only
    // appearing in the list.
    EXPECT_GT(added.idPacjenta, 0);
    EXPECT_EQ(ListPatients().size(), 6);
}

TEST_F(RegistersTest, PatientCardPeselFillsSexAndDateOrWarns)
{
    TPacjent p;
    // A blank patient starts with no sex chosen and an empty birth date. The checks below depend
    // on that starting state.
    TFormKartaPacj card(p, QString());
    card.show();
    QApplication::setActiveWindow(&card);
    auto* pesel = Get<QLineEdit>(&card, "EdPesel");
    auto* sex = Get<QComboBox>(&card, "EdPlec");
    auto* born = Get<QDateEdit>(&card, "EdDataUr");
    EXPECT_EQ(sex->currentIndex(), -1);
    EXPECT_EQ(born->text().trimmed(), QString());
    pesel->setFocus();
    // The PESEL splits as year 02, month 27, day 08, giving 2002-07-08. The tenth digit, 2, is
    // even, which means a woman. The check digit follows from weights 1,3,7,9,1,3,7,9,1,3: the sum
    // is 146, and 10 − 6 gives 4.
    TypeText(pesel, QStringLiteral("02270803624xyz")); // the month 27: a birth in the 2000s; only 11 digits go in
    EXPECT_EQ(pesel->text(), QStringLiteral("02270803624"));
    QTest::keyClick(pesel, Qt::Key_Tab);
    EXPECT_EQ(sex->currentText(), QStringLiteral("Kobieta"));
    EXPECT_EQ(born->date(), QDate(2002, 7, 8));
    EXPECT_TRUE(boxes.shown().isEmpty());

    // A valid check digit over an impossible month: the sex follows, the typed date stays.
    born->setDate(QDate(1975, 5, 5));
    pesel->setFocus();
    // This number also has a valid check digit (sum 126, giving 4) and an even tenth digit, so the
    // sex is still set. The date field keeps what was typed because the month cannot be used.
    pesel->setText(QStringLiteral("02451212344"));
    QTest::keyClick(pesel, Qt::Key_Tab);
    EXPECT_EQ(born->date(), QDate(1975, 5, 5));
    EXPECT_TRUE(boxes.shown().isEmpty());

    pesel->setFocus();
    // This number differs from the valid one only in its check digit (5 instead of 4). So the
    // check fails, a warning appears, and neither field is changed.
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
    // After the refusal, focus goes back to the PESEL field so the number can be corrected there.
    EXPECT_EQ(card.focusWidget(), pesel);

    // Closing from the field says nothing more.
    Ask::clearShown();
    pesel->setFocus();
    // Escape closes the card without a second warning about the invalid PESEL still in the field.
    QTest::keyClick(pesel, Qt::Key_Escape);
    EXPECT_FALSE(card.isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(RegistersTest, ADateIsTypedIntoTheEmptyDateField)
{
    // The date field accepts both the dashed form and the plain eight-digit form and reads each as
    // 1990-05-06.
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
        // Text that cannot be read as a date is thrown away, and the field keeps its last valid
        // date.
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
        // Focus stays in the PESEL field until the mouse click on OK. OK has to apply the PESEL
        // itself, not rely on leaving the field.
        TypeText(pesel, QString::fromLatin1(c.pesel));
        QTest::mouseClick(Get<QPushButton>(&card, "BOk"), Qt::LeftButton);
        EXPECT_EQ(card.result() == QDialog::Accepted, c.accepted) << c.pesel;
        EXPECT_EQ(boxes.shown().size(), c.warnings) << c.pesel;
        // An empty PESEL sets nothing, so the sex and date checks only apply to the accepted valid
        // number.
        if (c.accepted && *c.pesel) {
            EXPECT_EQ(p.plec, QStringLiteral("K"));
            EXPECT_EQ(p.dataUr, QDate(2002, 7, 8));
        }
    }
}

TEST_F(RegistersTest, PatientCardRequiredFieldsInTheirOrder)
{
    TPacjent p;
    p.imie = QStringLiteral("Jan");
    p.nazwisko = QStringLiteral("Nowak");
    p.miasto = QStringLiteral("Gliwice");
    TFormKartaPacj card(p, QString());
    card.show();
    QApplication::setActiveWindow(&card);
    auto* kod = Get<QLineEdit>(&card, "EdKod");
    // Clearing the first name makes it the first missing field. It is reported before the postal
    // code, street, house number and birth date, which this patient also lacks.
    Get<QLineEdit>(&card, "EdImie")->clear();
    Click(&card, "BOk");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Błąd"));
    EXPECT_EQ(boxes.shown().at(0).icon, AskIcon::Error);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("nie zostało wprowadzone wymagane pole: Imię"));
    // Each refusal moves focus to the field it names, and the next correction is typed there.
    EXPECT_EQ(card.focusWidget()->objectName(), QStringLiteral("EdImie"));
    TypeText(Get<QLineEdit>(&card, "EdImie"), QStringLiteral("Jan"));

    // An incomplete postal code counts as missing.
    kod->setFocus();
    kod->home(false);
    TypeText(kod, QStringLiteral("401"));
    // The mask inserts the dash after two digits. "40-1" is still incomplete and is treated as
    // empty.
    EXPECT_EQ(kod->text(), QStringLiteral("40-1"));
    Ask::clearShown();
    Click(&card, "BOk");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("nie zostało wprowadzone wymagane pole: Kod pocztowy"));
    EXPECT_EQ(card.focusWidget()->objectName(), QStringLiteral("EdKod"));
    // Typing continues from the cursor, so adding "23" completes the code to "40-123", which is
    // checked after the save.
    TypeText(kod, QStringLiteral("23"));
    // The remaining fields are reported one at a time in this order. Each pass fills the reported
    // field so the next click on OK reaches the next one.
    const char* const rest[][2] = {{"EdUlica", "Ulica"}, {"EdNrDomu", "Nr domu"}, {"EdDataUr", "Data urodzenia"}};
    for (const auto& r : rest) {
        Ask::clearShown();
        Click(&card, "BOk");
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("nie zostało wprowadzone wymagane pole: ") + QString::fromUtf8(r[1]));
        EXPECT_EQ(card.focusWidget()->objectName(), QString::fromLatin1(r[0]));
        if (auto* edit = qobject_cast<QLineEdit*>(card.focusWidget()))
            TypeText(edit, QStringLiteral("5"));
        else
            Get<QDateEdit>(&card, "EdDataUr")->setDate(QDate(1960, 2, 29));
    }
    Ask::clearShown();
    Get<QCheckBox>(&card, "CBProFamilia")->click();
    Get<QCheckBox>(&card, "CBProAuctore")->click();
    // The two boxes exclude each other: checking ProAuctore unchecks ProFamilia.
    EXPECT_FALSE(Get<QCheckBox>(&card, "CBProFamilia")->isChecked());
    Click(&card, "BOk");
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(card.result(), QDialog::Accepted);
    EXPECT_EQ(p.kodPocztowy, QStringLiteral("40-123"));
    EXPECT_EQ(p.dataUr, QDate(1960, 2, 29));
    EXPECT_TRUE(p.proAuctore);
    EXPECT_FALSE(p.proFamilia);
    // No PESEL was entered, so nothing sets the sex and it is saved empty.
    EXPECT_EQ(p.plec, QString());
    EXPECT_EQ(p.uprawnienia, QString()); // the sorted list starts with its empty entry
}

TEST_F(RegistersTest, DeleteAsksAndAFailedSaveKeepsTheCardWithTheTyping)
{
    AddSomePatients();
    TFormListaPacj list{TPacjent()};
    list.show();
    list.SelectRow(0); // kowalska
    // The queued answer is given to the next question box. After "No", the patient and all five
    // rows stay.
    Ask::queueAnswer(AskAnswer::No);
    Click(&list, "BUsun");
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Pytanie"));
    EXPECT_EQ(boxes.shown().at(0).buttons, AskButtons::YesNo);
    // The question names the patient by first name and then surname, exactly as stored, including
    // the lower-case "kowalska".
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Czy chcesz usunąć dane pacjenta: Ewa kowalska?"));
    EXPECT_EQ(list.Rows().size(), 5);
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&list, "BUsun");
    EXPECT_EQ(list.Rows().size(), 4);
    // After "Yes", the patient is gone from both the list and the store.
    EXPECT_EQ(ListPatients().size(), 4);

    // The patient goes from the store while its card is open: the save fails, the card stays.
    list.SelectRow(0);
    const TPacjent shown = list.Rows().at(0);
    bool stillOpen = false;
    QString typed;
    OnModalOf<TFormKartaPacj>([&](TFormKartaPacj* card) {
        // The row is deleted in the store directly while the card is open. When the card saves, it
        // finds no record to update.
        ASSERT_TRUE(Db::Exec(QStringLiteral("DELETE FROM data_106 WHERE idPacjenta = ?"), {shown.idPacjenta}));
        Ask::clearShown();
        auto* street = Get<QLineEdit>(card, "EdUlica");
        street->setText(QStringLiteral("Nowa ulica"));
        Click(card, "BOk");
        stillOpen = card->isVisible();
        typed = street->text();
        // The failed save leaves the card open. It is rejected here so the modal call returns and
        // the test can go on.
        card->reject();
    });
    Click(&list, "BZmien");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(typed, QStringLiteral("Nowa ulica"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Błąd"));
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("Nie udało się zapisać danych pacjenta: pacjent został usunięty w innym oknie."));
    // After the failed save, the list row still shows the old street, not the text typed into the
    // card.
    EXPECT_EQ(list.Rows().at(0).ulica, QStringLiteral("Mariacka")); // the row as it was
}
