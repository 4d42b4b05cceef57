// The first-run wizard's doctor and REGON, the print switches they set, the REGON check in the
// settings panel, and the splash that leaves by itself.
#include "UiTestSupport.h"

#include "gui/app/TFormMain.h"
#include "gui/settings/TFormUstawieniaWizard.h"
#include "settings/svUstawienia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace
{
// The exact warning shown for a REGON whose check digit fails. Both the wizard and the settings
// panel use it.
const QString kBadRegon = QStringLiteral("Numer REGON jest niepoprawny: nie zgadza się cyfra kontrolna. "
                                         "Czy mimo to go zachować?");

class WizardTest : public StoreUiTest
{
protected:
    // The splash time is restored because SetSplashTime is static and would otherwise carry into
    // later tests. The window goes before the store fixture's own teardown.
    void TearDown() override
    {
        StopModalWatchers();
        m_window.reset();
        TFormMain::SetSplashTime(kDefaultSplash);
        StoreUiTest::TearDown();
    }
    // The handler must be registered before the window exists, because FormCreate shows the wizard
    // modally. The method returns FormCreate's result.
    bool OpenWindow(std::function<void(QWidget*)> wizard)
    {
        OnModal(std::move(wizard));
        m_window = std::make_unique<TFormMain>();
        return m_window->FormCreate();
    }
    // Read when the fixture is built, before any test changes the splash time.
    const int kDefaultSplash = TFormMain::SplashTime();
    std::unique_ptr<TFormMain> m_window;
};
} // namespace

TEST_F(WizardTest, TheDoctorAndTheRegonAreAskedCheckedAndPrinted)
{
    int pageAfterNo = 0;
    QList<AskBox> seen;
    ASSERT_TRUE(OpenWindow([&](QWidget* wizard) {
        Click(wizard, "BtnNastepna1");
        TypeText(Child<QLineEdit>(wizard, "EdNazwa1"), QStringLiteral("Przychodnia"));
        TypeText(Child<QLineEdit>(wizard, "EdRegon"), QStringLiteral("123456784"));
        auto* doctor = Child<QLineEdit>(wizard, "EdIdLekarza");
        auto* licence = Child<QLineEdit>(wizard, "EdProfilDaneId2");
        ASSERT_TRUE(doctor && licence);
        TypeText(doctor, QStringLiteral("lek. Jan Nowak"));
        TypeText(licence, QStringLiteral("1234567"));
        // A wrong check digit is said; "Nie" stays on the page, "Tak" goes on with the number.
        Ask::queueAnswer(AskAnswer::No);
        Click(wizard, "BtnNastepna2");
        // This is read right after "Nie". 2 means the wizard stayed on its second page.
        pageAfterNo = qobject_cast<TFormUstawieniaWizard*>(wizard)->Page();
        Ask::queueAnswer(AskAnswer::Yes);
        Click(wizard, "BtnNastepna2");
        // Captured inside the handler, while the wizard is still open. It should hold one box for
        // the "Nie" attempt and one for "Tak".
        seen = Ask::shown();
        Child<QComboBox>(wizard, "CBNFZ")->setCurrentIndex(11);
        Click(wizard, "BtnZapisz");
    }));
    EXPECT_EQ(pageAfterNo, 2);
    ASSERT_EQ(seen.size(), 2);
    for (const AskBox& box : seen) {
        EXPECT_EQ(box.title, QStringLiteral("Ostrzeżenie"));
        EXPECT_EQ(box.buttons, AskButtons::YesNo);
        EXPECT_EQ(box.text, kBadRegon);
    }
    const TUstawienia& s = m_window->Settings();
    EXPECT_EQ(s.provider.swd_regon, QStringLiteral("123456784"));
    EXPECT_EQ(s.daneId, QStringLiteral("lek. Jan Nowak"));
    EXPECT_EQ(s.daneId2, QStringLiteral("1234567"));
    // What the wizard calls printed on the prescription is printed.
    EXPECT_NE(s.regonDrukuj, 0);
    EXPECT_NE(s.nrPrawaDrukuj, 0);
    // The settings panel shows the same fields.
    EXPECT_EQ(m_window->findChild<QLineEdit*>("EdIdLekarza")->text(), QStringLiteral("lek. Jan Nowak"));
    EXPECT_EQ(m_window->findChild<QLineEdit*>("EdProfilDaneId2")->text(), QStringLiteral("1234567"));
}

// 123456785 passes the check, so nothing is asked. No licence number is typed, so its print switch
// stays off.
TEST_F(WizardTest, AGoodRegonIsNotAskedAndWhatIsLeftEmptyIsNotPrinted)
{
    QList<AskBox> seen;
    ASSERT_TRUE(OpenWindow([&](QWidget* wizard) {
        Click(wizard, "BtnNastepna1");
        TypeText(Child<QLineEdit>(wizard, "EdRegon"), QStringLiteral("123456785"));
        Click(wizard, "BtnNastepna2");
        seen = Ask::shown();
        Click(wizard, "BtnZapisz");
    }));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_NE(m_window->Settings().regonDrukuj, 0);
    EXPECT_EQ(m_window->Settings().nrPrawaDrukuj, 0); // no licence number given
}

// The panel checks the REGON when focus leaves the field.
TEST_F(WizardTest, TheSettingsPanelChecksTheRegonAsItIsLeft)
{
    ASSERT_TRUE(OpenWindow([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); }));
    m_window->show();
    m_window->ShowSettingsPanel();
    auto* regon = m_window->findChild<QLineEdit*>("EdRegon");
    ASSERT_TRUE(regon);
    auto* tabs = m_window->findChild<QTabWidget*>("PCUstawienia");
    tabs->setCurrentWidget(m_window->findChild<QWidget*>("TSSwiadczeniodawca"));
    FocusOn(regon);
    TypeText(regon, QStringLiteral("12345678512348"));
    Ask::queueAnswer(AskAnswer::No);
    TabAway(regon);
    ASSERT_EQ(Ask::shown().size(), 1);
    EXPECT_EQ(Ask::shown()[0].text, kBadRegon);
    // Focus may come back only after pending events run, so this waits for it.
    WaitUntil([&] { return QApplication::focusWidget() == regon; });
    EXPECT_EQ(QApplication::focusWidget(), regon) // "Nie": back to the number
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    // "Tak" keeps it and asks no more for the same text; a good number asks nothing.
    Ask::queueAnswer(AskAnswer::Yes);
    // After "Tak", a second Tab away with the same text asks nothing, which keeps the count at
    // two.
    TabAway(regon);
    TabAway(regon);
    EXPECT_EQ(Ask::shown().size(), 2);
    // A different 14-digit number that passes the check is accepted without a box.
    regon->setText(QStringLiteral("12345678512347"));
    TabAway(regon);
    EXPECT_EQ(Ask::shown().size(), 2);
}

TEST_F(WizardTest, TheSplashLeavesByItself)
{
    // 50 ms lets the splash close quickly, and TearDown puts the old time back.
    TFormMain::SetSplashTime(50);
    ASSERT_TRUE(OpenWindow([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); }));
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QPointer<TFormSplash> splash = m_window->Splash();
    ASSERT_TRUE(splash);
    // The QPointer turns null once the splash is destroyed, which shows that it closed by itself.
    WaitUntil([&] { return splash.isNull(); });
    EXPECT_TRUE(splash.isNull());
    EXPECT_TRUE(m_window->isVisible());
}
