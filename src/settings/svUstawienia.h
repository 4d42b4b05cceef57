// The settings of the program: the provider, the doctor, the form, the fonts and the printers,
// persisted in the one row of the settings table (data_109), each field in the column of its
// name. On a server that several computers share each workstation has its row (SettingsTable()).
#pragma once

#include "document/svFormSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

struct TSwiadczeniodawca
{
    QString swd_nazwa1;
    QString swd_nazwa2;
    QString swd_adres1;
    QString swd_adres2;
    QString swd_dodinfo;
    QString swd_symbolkch; // the first three characters of the branch entry, e.g. "12 "
    QString swd_regon;
};

// What the first-run wizard collects.
struct TFirstRunData
{
    TSwiadczeniodawca provider;
    bool numerowanie = true;
    bool druknrnfz = true;
    QString daneId;  // the doctor's name
    QString daneId1; // the doctor's speciality (not asked by the wizard)
    QString daneId2; // the doctor's licence number (PWZ)
    int regonDrukuj = 0;
    int nrPrawaDrukuj = 0;
};

struct TUstawienia
{
    TSwiadczeniodawca provider;
    QString swd_fontname = QStringLiteral("Liberation Sans");
    int swd_framesize = 0;
    int swd_rcwidth = 99;
    int swd_rcheight = 210;
    bool numerowanie = true;
    bool frameexist = true;
    bool drukNrNFZ = true;
    bool boldBase = false;
    QString druk_Tekst = QStringLiteral("Dane podmiotu drukującego");
    QString daneId;
    QString daneId1;
    QString daneId2;
    QString WzorRecepty = QStringLiteral("2011-12-23");
    bool RamkiLekiWl = true;
    int RamkiWewnPrzeryw = 0;
    int regonDrukuj = 0;
    int nrPrawaDrukuj = 0;
    std::array<QString, 10> Czcionka;
    std::array<int, 10> CzcionkaRozmiar{};
    std::array<bool, 10> Pogrub{};
    int StopkaPolozenie = 0;
    QString prn_single_name;
    QString prn_single_format = QStringLiteral("A4");
    int prn_single_align = 0;
    bool prn_single_rotate = false;
    QString prn_seria_name;
    QString prn_seria_format = QStringLiteral("A4");
    int prn_seria_align = 0;
    bool prn_seria_rotate = false;
    bool prn_seria_just_hor = false;
    bool prn_seria_just_vert = false;
    bool prn_seria_swd = true;
    bool prn_seria_nfz = true;
    int prn_seria_nastronie = 1;
    QString prn_dodatkowa_name;
    QString prn_dodatkowa_format = QStringLiteral("A4");
    // Fewer free numbers than this in the chosen pool and the issue, serial and pool panels say so.
    int pulaLimitWolnych = 20;

    TUstawienia();

    // The first-run step: called when the settings table has no row; it fills the data (the
    // GUI shows the wizard). Without one the row takes the column defaults.
    using FirstRun = std::function<void(TFirstRunData&)>;
    bool Load(const FirstRun& firstRun = {}, QString* error = nullptr);
    // Refuses (nothing written) when a field lies outside what its control allows.
    bool Save(QString* error = nullptr);
    // Every field against its rule (svUstawieniaRules.h); false with the first refusal.
    bool Validate(QString* error = nullptr) const;
    void SetDefaults();
    // What the first start gives a settings row that has no font yet: frames at thickness 2,
    // "Liberation Sans", inner frames and bold captions. Load applies it to a new row and to a
    // row without a font, so every reader of the settings prints the same first form.
    void SetFirstStartValues();
    bool LoadProvider();
    bool SaveProvider();
    void ProviderLines(QStringList& lines) const;
    // What every printed form takes from these settings.
    TFormSettings FormSettings() const;
};

// The size each font slot gets from SetDefaults.
inline constexpr std::array<int, 10> kDefaultFontSizes{25, 12, 14, 14, 18, 18, 18, 12, 18, 18};

// On a server: the provider and the doctor from the most recently written settings row of another
// workstation, for this workstation's first run; none on the file or when there is no such row.
std::optional<TFirstRunData> ProviderFromOtherWorkstation();

// Ensures the settings row exists (created as the first start makes it, without the wizard's
// data), for tools without the wizard.
bool EnsureSettingsRow(QString* error = nullptr);
// One column of the settings row as text; false when there is no such column.
bool SettingsValue(const QString& column, QString* value);
// Refuses a value outside the column's rule (svUstawieniaRules.h) and changes nothing then.
bool SetSettingsValue(const QString& column, const QString& value, QString* error = nullptr);
