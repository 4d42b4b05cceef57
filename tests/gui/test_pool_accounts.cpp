// Pool accounts in the window, on a real store: the pool's properties add up what became of its
// numbers, and a pool running low on free numbers is said so in the issue, serial and pool panels.
#include "IssuePanelFixture.h"

#include "gui/pools/TFormPulaWlasciwosci.h"
#include "gui/serial/TPanelWydrukSeryjny.h"
#include "store/svIssueRegister.h"

#include <QSpinBox>

namespace
{
qint64 figure(QWidget* dialog, const char* name)
{
    bool ok = false;
    const qint64 value = Child<QLineEdit>(dialog, name)->text().toLongLong(&ok);
    EXPECT_TRUE(ok) << name;
    return value;
}

// The pool list's row of the pool.
QTreeWidgetItem* poolRow(QTreeWidget* list, const TPulaData& pool)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == pool.Start)
            return list->topLevelItem(i);
    return nullptr;
}
} // namespace

TEST_F(IssuePanelTest, PoolPropertiesAccountForEveryNumberAfterADayOfTakes)
{
    OpenWindow();
    TPulaData pool = *AddPool(num(1), num(40));
    ASSERT_TRUE(AddBlock(pool, 10, 13));
    // A single prescription printed, one given back, a series printed, one kept up to 18 with
    // the rest given back, one kept up to 22 whose rest could not go back because a single
    // prescription (never answered) took 26 meanwhile.
    const auto one = TakeNumbers(pool.Id); // 1
    ASSERT_TRUE(one && SetIssueFate(one->RecordId, TIssueFate::Printed));
    const auto back = TakeNumbers(pool.Id); // 2, given back
    ASSERT_TRUE(back && GiveBackNumbers(*back));
    const auto series = TakeNumbers(pool.Id, num(2), num(14)); // 9 without the block
    ASSERT_TRUE(series && SetIssueFate(series->RecordId, TIssueFate::Printed));
    auto upTo = TakeNumbers(pool.Id, num(15), num(20));
    ASSERT_TRUE(upTo);
    upTo->Before = num(18);
    ASSERT_TRUE(GiveBackNumbers(*upTo, nullptr, nullptr, num(18)));
    auto spoiled = TakeNumbers(pool.Id, num(19), num(25));
    ASSERT_TRUE(spoiled);
    ASSERT_TRUE(TakeNumbers(pool.Id)); // 26, unconfirmed
    spoiled->Before = num(22);
    ASSERT_TRUE(GiveBackNumbers(*spoiled, nullptr, nullptr, num(22)));

    m_window->ShowPoolPanel();
    auto* list = get<QTreeWidget>("LVPula");
    QTreeWidgetItem* row = poolRow(list, pool);
    ASSERT_TRUE(row);
    list->setCurrentItem(row);
    bool shown = false;
    OnModalOf<TFormPulaWlasciwosci>([&](TFormPulaWlasciwosci* d) {
        shown = true;
        const std::pair<const char*, qint64> expected[] = {
            {"EdPrintedSingle", 1}, {"EdPrintedSerial", 9 + 4 + 4}, {"EdSpoiled", 3},
            {"EdUnconfirmed", 1},   {"EdRestricted", 4},             {"EdFree", 14},
        };
        qint64 sum = 0;
        for (const auto& [name, value] : expected) {
            EXPECT_EQ(figure(d, name), value) << name;
            sum += figure(d, name);
            // Each figure is named by its caption, for the eye and for a screen reader.
            const QString edit = QString::fromLatin1(name);
            const auto* label = d->findChild<QLabel*>(QStringLiteral("Label") + edit.mid(2));
            ASSERT_TRUE(label) << name;
            EXPECT_EQ(label->buddy(), Child<QLineEdit>(d, name));
            EXPECT_TRUE(label->isVisible()) << name;
        }
        EXPECT_EQ(sum, figure(d, "EdLiczba"));
        EXPECT_EQ(figure(d, "EdLiczba"), 40);
        EXPECT_EQ(figure(d, "EdSingleLeft"), figure(d, "EdFree"));
        QStringList captions;
        for (const char* label : {"LabelPrintedSingle", "LabelPrintedSerial", "LabelSpoiled", "LabelUnconfirmed",
                                  "LabelRestricted", "LabelFree"})
            captions << Child<QLabel>(d, label)->text();
        EXPECT_EQ(captions, QStringList({QStringLiteral("wydrukowane pojedynczo"), QStringLiteral("wydrukowane seryjnie"),
                                         QStringLiteral("zepsute"), QStringLiteral("niepotwierdzone"),
                                         QStringLiteral("zablokowane"), QStringLiteral("wolne")}));
        Click(d, "BPowrot");
    });
    QTest::mouseClick(get<QPushButton>("BPulaWlasciwosci"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(IssuePanelTest, APoolRunningLowIsSaidInTheIssueSerialAndPoolPanels)
{
    OpenWindow();
    const TPulaData low = *AddPool(num(1), num(30));
    const TPulaData plenty = *AddPool(num(101), num(300));
    ASSERT_TRUE(TakeNumbers(low.Id, num(1), num(11)));
    ASSERT_TRUE(TakeNumbers(low.Id)); // 12: 18 left
    EXPECT_EQ(m_window->Settings().pulaLimitWolnych, 20);
    const QString note = QStringLiteral("Zostało tylko 18 wolnych numerów w tej puli.");

    // The issue panel, beside the next number.
    m_window->ShowIssuePanel();
    get<QTabWidget>("TabsWystawienie")->setCurrentIndex(1); // where the pool is chosen
    auto* pools = get<QComboBox>("CBLekiPula");
    auto* issueNote = get<QLabel>("LabelLekiMaloNumerow");
    pools->setCurrentIndex(pools->findData(low.Id));
    EXPECT_EQ(get<QLabel>("LabelLekiNumer")->text(), num(13));
    EXPECT_TRUE(issueNote->isVisible());
    EXPECT_EQ(issueNote->text(), note);
    pools->setCurrentIndex(pools->findData(plenty.Id));
    EXPECT_FALSE(issueNote->isVisible());

    // The serial panel, under its pool choice.
    auto* serialNote = get<QLabel>("LPulaMaloNumerow");
    m_window->ShowSerialPanel(low.Id);
    EXPECT_TRUE(serialNote->isVisible());
    EXPECT_EQ(serialNote->text(), note);
    m_window->ShowSerialPanel(plenty.Id);
    EXPECT_FALSE(serialNote->isVisible());

    // The pool panel marks the row's "ile recept", readable without the icon too.
    m_window->ShowPoolPanel();
    auto* list = get<QTreeWidget>("LVPula");
    QTreeWidgetItem* lowRow = poolRow(list, low);
    QTreeWidgetItem* plentyRow = poolRow(list, plenty);
    ASSERT_TRUE(lowRow && plentyRow);
    EXPECT_FALSE(lowRow->icon(3).isNull());
    EXPECT_EQ(lowRow->toolTip(3), note);
    EXPECT_EQ(lowRow->data(3, Qt::AccessibleTextRole).toString(), QStringLiteral("30, ") + note);
    EXPECT_TRUE(plentyRow->icon(3).isNull());
    EXPECT_TRUE(plentyRow->toolTip(3).isEmpty());

    // A limit of 10 on the settings panel: 18 are enough, nothing is said any more.
    m_window->ShowSettingsPanel();
    get<QSpinBox>("EdPulaLimitWolnych")->setValue(10);
    m_window->ShowPoolPanel();
    EXPECT_EQ(m_window->Settings().pulaLimitWolnych, 10);
    lowRow = poolRow(list, low);
    ASSERT_TRUE(lowRow);
    EXPECT_TRUE(lowRow->icon(3).isNull());
    EXPECT_TRUE(lowRow->toolTip(3).isEmpty());
    m_window->ShowIssuePanel();
    pools->setCurrentIndex(pools->findData(low.Id));
    EXPECT_FALSE(issueNote->isVisible());
    m_window->ShowSerialPanel(low.Id);
    EXPECT_FALSE(serialNote->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
}
