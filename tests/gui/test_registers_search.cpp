// The registers when the store fails them, and the search field of the drug register browsed
// from the menu.
#include "RegistersTestSupport.h"

namespace
{
// Every delete from the table fails in the engine with the given words.
void RefuseDeletes(const char* table)
{
    // The SQLite trigger aborts every DELETE on the table with the given words. Each table gets
    // its own trigger name, stop_delete_<table>, so both calls below can be made. The table name
    // goes into the SQL unquoted.
    ASSERT_TRUE(Db::Exec(QStringLiteral("CREATE TRIGGER stop_delete_%1 BEFORE DELETE ON %1 BEGIN "
                                        "SELECT RAISE(ABORT, 'usuwanie wstrzymane'); END")
                             .arg(QLatin1String(table))));
}
} // namespace

TEST_F(RegistersTest, AListTheStoreCannotReadSaysWhyInsteadOfShowingNothing)
{
    AddSomePatients();
    struct TCase
    {
        const char* table;
        const char* failure;
        std::function<int()> open; // the rows the list shows
    };
    const TCase cases[] = {
        {"data_106", "Nie można odczytać listy pacjentów: ",
         [] { return int(TFormListaPacj(TPacjent(), TFormListaPacj::TMode::Browse).Rows().size()); }},
        {"data_108", "Nie można odczytać listy leków: ",
         [] { return int(TFormListaLekow(TMedicine(), TFormListaLekow::TMode::Browse).Rows().size()); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.table);
        // Shared tables are freed before the table changes under them, as elsewhere in these
        // tests.
        FreeSharedTables();
        // Renaming the table away makes the list's read fail; the rename at the end of the loop
        // brings it back for the next case.
        ASSERT_TRUE(Db::Exec(QStringLiteral("ALTER TABLE %1 RENAME TO hidden").arg(QLatin1String(c.table))));
        Ask::clearShown();
        EXPECT_EQ(c.open(), 0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().at(0).title, QStringLiteral("Błąd"));
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QString::fromUtf8(c.failure))) << boxes.shown().at(0).text.toStdString();
        // Longer than the prefix, so a reason follows it.
        EXPECT_GT(boxes.shown().at(0).text.size(), QString::fromUtf8(c.failure).size()); // with the reason
        ASSERT_TRUE(Db::Exec(QStringLiteral("ALTER TABLE hidden RENAME TO %1").arg(QLatin1String(c.table))));
    }
}

TEST_F(RegistersTest, AFailedDeleteSaysWhyAndKeepsTheRow)
{
    AddSomePatients();
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść własna");
    ASSERT_TRUE(SaveOwnDrug(own));
    RefuseDeletes("data_106");
    RefuseDeletes("data_110");
    FreeSharedTables();

    TFormListaPacj patients{TPacjent()};
    patients.show();
    patients.SelectRow(0);
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&patients, "BUsun");
    // Two boxes: the confirmation answered Yes, then the error.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(1).title, QStringLiteral("Błąd"));
    EXPECT_TRUE(boxes.shown().at(1).text.startsWith(QStringLiteral("Nie można usunąć danych pacjenta: ")))
        << boxes.shown().at(1).text.toStdString();
    EXPECT_TRUE(boxes.shown().at(1).text.contains(QStringLiteral("usuwanie wstrzymane")));
    // The list still shows five rows.
    EXPECT_EQ(patients.Rows().size(), 5);

    Ask::clearShown();
    TFormListaLekow drugs(TMedicine(), TFormListaLekow::TMode::Browse);
    drugs.show();
    // The own base holds the one drug saved above, so row 0 is that drug.
    drugs.ShowOwnBase(true);
    drugs.SelectRow(0);
    Ask::queueAnswer(AskAnswer::Yes);
    Click(&drugs, "BUsun");
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(1).title, QStringLiteral("Błąd"));
    EXPECT_TRUE(boxes.shown().at(1).text.startsWith(QStringLiteral("Nie można usunąć leku: ")))
        << boxes.shown().at(1).text.toStdString();
    EXPECT_EQ(drugs.Rows().size(), 1);
}

TEST_F(RegistersTest, TheBrowsedDrugRegisterFiltersAsTyped)
{
    TMedicine own;
    own.Nazwa = QStringLiteral("Maść własna");
    ASSERT_TRUE(SaveOwnDrug(own));
    TFormListaLekow list(TMedicine(), TFormListaLekow::TMode::Browse);
    list.show();
    auto* search = Child<QLineEdit>(&list, "EdSzukaj");
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->isVisible());
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(search->accessibleName(), QStringLiteral("szukaj leku"));
    // The count of the unfiltered main base, which the later steps compare against.
    const int all = int(list.Rows().size());
    ASSERT_GT(all, 1);
    FocusOn(search);
    // Typing "biso" narrows the rows to names that start with it, letter case ignored.
    TypeText(search, QStringLiteral("biso"));
    ASSERT_FALSE(list.Rows().isEmpty());
    EXPECT_LT(list.Rows().size(), all);
    for (const TMedicine& m : list.Rows())
        EXPECT_TRUE(m.Nazwa.startsWith(QStringLiteral("Biso"), Qt::CaseInsensitive)) << m.Nazwa.toStdString();
    // The own base is filtered by the same text.
    list.ShowOwnBase(true);
    // The own drug's name does not start with "biso", so the own base shows nothing until the
    // field is cleared.
    EXPECT_TRUE(list.Rows().isEmpty());
    search->clear();
    EXPECT_EQ(list.Rows().size(), 1);
    list.ShowOwnBase(false);
    // Switching back to the main base with an empty field shows every row again.
    EXPECT_EQ(list.Rows().size(), all);
    // The search field of a choice from the issue panel is what was searched, not an edit.
    TMedicine filter;
    filter.Nazwa = QStringLiteral("biso");
    // Built from a filter and not in Browse mode, as a choice from the issue panel is.
    TFormListaLekow choice(filter);
    choice.show();
    EXPECT_FALSE(Child<QLineEdit>(&choice, "EdSzukaj")->isVisible());
}
