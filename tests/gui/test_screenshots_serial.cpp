// Pictures of the serial printing panel; written only when SOLVIRA_SHOTS names a folder.
#include "UiTestSupport.h"

#include "model/svNumbers.h"
#include "gui/app/TFormMain.h"
#include "gui/widgets/svShellWidgets.h"
#include "store/svDB.h"
#include "store/svDBPula.h"
#include "store/svSchema.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QToolButton>

#include <gtest/gtest.h>

// The serial printing panel at several window sizes, automatic and manual arrangement; run once
// more with QT_SCALE_FACTOR=1.5 for the scaled look.
TEST(Screenshots, SerialPanel)
{
    const QString out = qEnvironmentVariable("SOLVIRA_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "SOLVIRA_SHOTS not set";
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    TempDataFolder folder(true);
    ASSERT_TRUE(Schema::OpenStore(folder.path()));
    const QString k20 = QStringLiteral("07123456789000000152");
    TPulaData pool = *AddPool(k20, NumberWithSerial(k20, 1000));
    AddBlock(pool, 10, 19);
    OnModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    TFormMain window;
    ASSERT_TRUE(window.FormCreate());
    window.show();
    if (window.Splash())
        window.Splash()->close();
    window.ShowSerialPanel(pool.Id);
    for (const QSize size : {QSize(698, 598), QSize(900, 700), QSize(1280, 900)}) {
        window.resize(size);
        QTest::qWait(80);
        window.grab().save(out + QStringLiteral("/serial-%1x%2@%3.png").arg(size.width()).arg(size.height()).arg(scale));
    }
    window.findChild<QCheckBox*>("CBRozmAuto")->setChecked(false);
    window.findChild<QToolButton*>("BRozmUpperLeft")->click();
    window.resize(900, 700);
    QTest::qWait(80);
    window.grab().save(out + QStringLiteral("/serial-manual@%1.png").arg(scale));
    FreeSharedTables();
    Db::Close();
}
