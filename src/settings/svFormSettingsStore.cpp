#include "settings/svFormSettingsStore.h"

#include "settings/svUstawienia.h"
#include "store/svDB.h"

TFormSettings FormSettingsFromStore()
{
    // Without a settings row (this workstation's, on a server) the defaults stand; reading must
    // not create the row.
    TTable& t = SettingsTable();
    const bool haveRow = t.Open() && !t.Eof();
    t.Close();
    if (!haveRow)
        return {};
    TUstawienia settings;
    if (!settings.Load())
        return {};
    return settings.FormSettings();
}
