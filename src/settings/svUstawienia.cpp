#include "settings/svUstawienia.h"

#include "document/svLayout.h"
#include "settings/svUstawieniaRules.h"
#include "base/Clock.h"
#include "base/svGlobals.h"
#include "store/svDB.h"

#include <algorithm>
#include <climits>

namespace
{
QString slotName(const char* prefix, int i)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// Binds every settings field to its column, for reading (load) or writing (save).
template <typename Visitor>
void visitFields(TUstawienia& s, Visitor&& v)
{
    v("swd_fontname", s.swd_fontname);
    v("swd_framesize", s.swd_framesize);
    v("swd_rcwidth", s.swd_rcwidth);
    v("swd_rcheight", s.swd_rcheight);
    v("numerowanie", s.numerowanie);
    v("frameexist", s.frameexist);
    v("drukNrNFZ", s.drukNrNFZ);
    v("boldBase", s.boldBase);
    v("druk_Tekst", s.druk_Tekst);
    v("daneId", s.daneId);
    v("daneId1", s.daneId1);
    v("daneId2", s.daneId2);
    v("WzorRecepty", s.WzorRecepty);
    v("RamkiLekiWl", s.RamkiLekiWl);
    v("RamkiWewnPrzeryw", s.RamkiWewnPrzeryw);
    v("regonDrukuj", s.regonDrukuj);
    v("nrPrawaDrukuj", s.nrPrawaDrukuj);
    for (int i = 0; i < 10; ++i)
        v(slotName("Czcionka", i), s.Czcionka[size_t(i)]);
    for (int i = 0; i < 10; ++i)
        v(slotName("CzcionkaRozmiar", i), s.CzcionkaRozmiar[size_t(i)]);
    for (int i = 0; i < 10; ++i)
        v(slotName("Pogrub", i), s.Pogrub[size_t(i)]);
    v("StopkaPolozenie", s.StopkaPolozenie);
    v("prn_single_name", s.prn_single_name);
    v("prn_single_format", s.prn_single_format);
    v("prn_single_align", s.prn_single_align);
    v("prn_single_rotate", s.prn_single_rotate);
    v("prn_seria_name", s.prn_seria_name);
    v("prn_seria_format", s.prn_seria_format);
    v("prn_seria_align", s.prn_seria_align);
    v("prn_seria_rotate", s.prn_seria_rotate);
    v("prn_seria_just_hor", s.prn_seria_just_hor);
    v("prn_seria_just_vert", s.prn_seria_just_vert);
    v("prn_seria_swd", s.prn_seria_swd);
    v("prn_seria_nfz", s.prn_seria_nfz);
    v("prn_seria_nastronie", s.prn_seria_nastronie);
    v("prn_dodatkowa_name", s.prn_dodatkowa_name);
    v("prn_dodatkowa_format", s.prn_dodatkowa_format);
    v("pulaLimitWolnych", s.pulaLimitWolnych);
}

struct Reader
{
    const TTable& t;
    template <typename Name>
    void operator()(const Name& name, QString& f) const { f = TrimRightBlanks(t.AsString(QString(name))); }
    template <typename Name>
    void operator()(const Name& name, int& f) const
    {
        // Saturated, not cut: a huge stored number must not wrap into the allowed range.
        f = int(std::clamp<qint64>(t.AsInteger(QString(name)), INT_MIN, INT_MAX));
    }
    template <typename Name>
    void operator()(const Name& name, bool& f) const { f = t.AsBoolean(QString(name)); }
};

struct Writer
{
    TTable& t;
    template <typename Name, typename T>
    void operator()(const Name& name, T& f) const { t.SetValue(QString(name), QVariant::fromValue(f)); }
};

// Brings a field read from a row edited by hand inside its control's range (an empty form size
// is the first start's 99 x 210), so no later drawing sees an unbounded value.
struct Clamper
{
    template <typename Name>
    void operator()(const Name& name, int& f) const
    {
        const QString column(name);
        if (f == 0 && column == QLatin1String("swd_rcwidth"))
            f = 99;
        if (f == 0 && column == QLatin1String("swd_rcheight"))
            f = 210;
        if (const TSettingRule* rule = FindSettingRule(column))
            f = ClampSettingInt(*rule, f);
    }
    template <typename Name>
    void operator()(const Name& name, QString& f) const
    {
        if (const TSettingRule* rule = FindSettingRule(QString(name)))
            f = ClampSettingString(*rule, f, rule->choices.isEmpty() ? QString() : rule->choices.last());
    }
    template <typename Name>
    void operator()(const Name&, bool&) const {}
};

// The first value outside its rule, as a refusal.
struct Checker
{
    QString* error;
    bool ok = true;
    template <typename Name>
    void operator()(const Name& name, const int& f)
    {
        const TSettingRule* rule = FindSettingRule(QString(name));
        if (ok && rule && !CheckSettingInt(*rule, f, error))
            ok = false;
    }
    template <typename Name>
    void operator()(const Name& name, const QString& f)
    {
        const TSettingRule* rule = FindSettingRule(QString(name));
        if (ok && rule && !CheckSettingString(*rule, f, error))
            ok = false;
    }
    template <typename Name>
    void operator()(const Name&, const bool&) {}
};

const char* const kProviderColumns[] = {"swd_nazwa1", "swd_nazwa2", "swd_adres1", "swd_adres2",
                                        "swd_dodinfo", "swd_symbolkch", "swd_regon"};

QString* providerField(TSwiadczeniodawca& p, int i)
{
    QString* fields[] = {&p.swd_nazwa1, &p.swd_nazwa2, &p.swd_adres1, &p.swd_adres2, &p.swd_dodinfo, &p.swd_symbolkch, &p.swd_regon};
    return fields[i];
}

// On a server: when this workstation's row was last written, so that a new workstation takes the
// provider from the row written last. The file's table has no such column.
void stamp(TTable& t)
{
    if (t.HasField(QStringLiteral("zapisano")))
        t.SetValue(QStringLiteral("zapisano"), Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// What a new row starts with: on a server the practice's provider and doctor as another
// workstation keeps them; the defaults otherwise.
TFirstRunData firstRunStart()
{
    return ProviderFromOtherWorkstation().value_or(TFirstRunData());
}

// Appends the one settings row with the first run's data and the first start's form values. The
// form values are written rather than left to the column defaults: the font column has a
// default, so a row made by the defaults alone would never be recognised as new.
bool appendSettingsRow(TTable& t, TFirstRunData data, QString* error)
{
    t.Append();
    data.provider.swd_symbolkch = data.provider.swd_symbolkch.left(3);
    for (int i = 0; i < 7; ++i)
        Clamper{}(kProviderColumns[i], *providerField(data.provider, i));
    for (int i = 0; i < 7; ++i)
        t.SetValue(QLatin1String(kProviderColumns[i]), *providerField(data.provider, i));
    t.SetValue(QStringLiteral("numerowanie"), data.numerowanie);
    t.SetValue(QStringLiteral("druknrnfz"), data.druknrnfz);
    Clamper{}("daneId", data.daneId);
    Clamper{}("daneId2", data.daneId2);
    Clamper{}("regonDrukuj", data.regonDrukuj);
    Clamper{}("nrPrawaDrukuj", data.nrPrawaDrukuj);
    Clamper{}("daneId1", data.daneId1);
    t.SetValue(QStringLiteral("daneId"), data.daneId);
    // Only a speciality taken from another workstation: a first run on the file leaves the column as it was.
    if (!data.daneId1.isEmpty())
        t.SetValue(QStringLiteral("daneId1"), data.daneId1);
    t.SetValue(QStringLiteral("daneId2"), data.daneId2);
    t.SetValue(QStringLiteral("regonDrukuj"), data.regonDrukuj);
    t.SetValue(QStringLiteral("nrPrawaDrukuj"), data.nrPrawaDrukuj);
    TUstawienia first;
    first.SetFirstStartValues();
    t.SetValue(QStringLiteral("swd_fontname"), first.swd_fontname);
    t.SetValue(QStringLiteral("swd_framesize"), first.swd_framesize);
    t.SetValue(QStringLiteral("frameexist"), first.frameexist);
    t.SetValue(QStringLiteral("boldBase"), first.boldBase);
    stamp(t);
    if (t.Post())
        return true;
    if (error)
        *error = t.LastError();
    return false;
}
} // namespace

TUstawienia::TUstawienia()
{
    SetDefaults();
    RamkiWewnPrzeryw = 0;
}

void TUstawienia::SetDefaults()
{
    swd_fontname = QStringLiteral("Liberation Sans");
    swd_framesize = 0;
    swd_rcwidth = 99;
    swd_rcheight = 210;
    numerowanie = true;
    frameexist = true;
    drukNrNFZ = true;
    boldBase = false;
    druk_Tekst = QStringLiteral("Dane podmiotu drukującego");
    daneId.clear();
    daneId1.clear();
    daneId2.clear();
    WzorRecepty = QStringLiteral("2011-12-23");
    RamkiLekiWl = true;
    regonDrukuj = 0;
    nrPrawaDrukuj = 0;
    for (size_t i = 0; i < 10; ++i) {
        Czcionka[i] = QStringLiteral("Liberation Sans");
        CzcionkaRozmiar[i] = kDefaultFontSizes[i];
        Pogrub[i] = false;
    }
    StopkaPolozenie = 0;
}

void TUstawienia::SetFirstStartValues()
{
    swd_framesize = 2;
    swd_fontname = QStringLiteral("Liberation Sans");
    frameexist = true;
    boldBase = true;
}

bool TUstawienia::Load(const FirstRun& firstRun, QString* error)
{
    TTable& t = SettingsTable();
    if (!t.Open()) {
        if (error)
            *error = t.LastError();
        return false;
    }
    if (t.Eof()) {
        TFirstRunData data = firstRunStart();
        if (firstRun)
            firstRun(data);
        if (!appendSettingsRow(t, data, error)) {
            t.Close();
            return false;
        }
    }
    visitFields(*this, Reader{t});
    t.Close();
    if (IsBlank(swd_fontname))
        SetFirstStartValues();
    visitFields(*this, Clamper{});
    return LoadProvider();
}

bool TUstawienia::Validate(QString* error) const
{
    TUstawienia copy = *this;
    Checker check{error};
    visitFields(copy, check);
    for (int i = 0; i < 7 && check.ok; ++i)
        check(kProviderColumns[i], *providerField(copy.provider, i));
    return check.ok;
}

bool TUstawienia::LoadProvider()
{
    TTable& t = SettingsTable();
    if (!t.Open() || t.Eof()) {
        t.Close();
        return false;
    }
    for (int i = 0; i < 7; ++i)
        *providerField(provider, i) = t.AsString(QLatin1String(kProviderColumns[i]));
    for (int i = 0; i < 7; ++i)
        Clamper{}(kProviderColumns[i], *providerField(provider, i));
    // The branch is held as its code and one blank, the first three characters of the entry.
    provider.swd_symbolkch = TrimRightBlanks(provider.swd_symbolkch) + QLatin1Char(' ');
    t.Close();
    return true;
}

bool TUstawienia::SaveProvider()
{
    TTable& t = SettingsTable();
    if (!t.Open() || !t.Edit()) {
        t.Close();
        return false;
    }
    for (int i = 0; i < 7; ++i)
        t.SetValue(QLatin1String(kProviderColumns[i]), *providerField(provider, i));
    stamp(t);
    const bool ok = t.Post();
    t.Close();
    return ok;
}

bool TUstawienia::Save(QString* error)
{
    // A value outside its control's range never reaches the row.
    if (!Validate(error))
        return false;
    // Provider and settings in one write: both or neither. Taking the lock first lets a wait for
    // another program be announced like every other write.
    if (!Db::BeginImmediate(error))
        return false;
    bool ok = SaveProvider();
    TTable& t = SettingsTable();
    if (!ok) {
        if (error)
            *error = t.LastError();
    } else if (!t.Open() || !t.Edit()) {
        ok = false;
        if (error)
            *error = t.LastError();
    } else {
        visitFields(*this, Writer{t});
        stamp(t);
        ok = t.Post();
        if (!ok && error)
            *error = t.LastError();
    }
    t.Close();
    if (!ok) {
        Db::Rollback();
        return false;
    }
    return Db::Commit(error);
}

void TUstawienia::ProviderLines(QStringList& lines) const
{
    lines.clear();
    lines << provider.swd_nazwa1 << provider.swd_nazwa2;
    for (const QString& s : {provider.swd_adres1, provider.swd_adres2, provider.swd_dodinfo, provider.swd_regon})
        if (!IsBlank(s))
            lines << s;
}

bool EnsureSettingsRow(QString* error)
{
    TTable& t = SettingsTable();
    if (!t.Open()) {
        if (error)
            *error = t.LastError();
        return false;
    }
    const bool ok = !t.Eof() || appendSettingsRow(t, firstRunStart(), error);
    t.Close();
    return ok;
}

bool SettingsValue(const QString& column, QString* value)
{
    TTable& t = SettingsTable();
    if (!t.Open())
        return false;
    const bool known = t.HasField(column);
    if (known)
        *value = TrimRightBlanks(t.AsString(column));
    t.Close();
    return known;
}

bool SetSettingsValue(const QString& column, const QString& value, QString* error)
{
    QVariant stored;
    if (!CheckSettingText(column, value, &stored, error))
        return false;
    TTable& t = SettingsTable();
    if (!t.Open() || !t.HasField(column) || !t.Edit()) {
        if (error)
            *error = QStringLiteral("nieznane ustawienie: %1").arg(column);
        t.Close();
        return false;
    }
    t.SetValue(column, stored);
    stamp(t);
    const bool ok = t.Post();
    if (!ok && error)
        *error = t.LastError();
    t.Close();
    return ok;
}

TFormSettings TUstawienia::FormSettings() const
{
    TFormSettings f;
    ProviderLines(f.providerLines);
    f.symbolKCh = TrimRightBlanks(provider.swd_symbolkch);
    f.frameExist = frameexist;
    f.frameSize = swd_framesize;
    if (!IsBlank(swd_fontname))
        f.fontName = swd_fontname;
    f.boldBase = boldBase;
    f.drukTekst = druk_Tekst;
    f.daneId = daneId;
    f.daneId1 = daneId1;
    f.daneId2 = daneId2;
    f.regonDrukuj = regonDrukuj;
    f.nrPrawaDrukuj = nrPrawaDrukuj;
    f.regon = provider.swd_regon;
    f.drugFrameWidth = RamkiWewnPrzeryw;
    f.formWidthMM = swd_rcwidth;
    f.formHeightMM = swd_rcheight;
    return f;
}

std::optional<TFirstRunData> ProviderFromOtherWorkstation()
{
    // The file has one row, this computer's; only a server holds other workstations' rows.
    if (Db::Engine() != Db::TEngine::Postgres)
        return std::nullopt;
    QStringList columns;
    for (const char* c : kProviderColumns)
        columns << QLatin1String(c);
    columns << QStringLiteral("daneid") << QStringLiteral("daneid1") << QStringLiteral("daneid2");
    // A row from before the workstations (no name, no time) still counts, after every written one.
    TQuery q(QStringLiteral("SELECT %1 FROM data_109 WHERE stanowisko IS DISTINCT FROM ? "
                            "ORDER BY zapisano DESC NULLS LAST, rowid DESC LIMIT 1")
                 .arg(columns.join(QStringLiteral(", "))),
             {Db::Workstation()});
    if (!q.Open() || !q.Next())
        return std::nullopt;
    TFirstRunData data;
    for (int i = 0; i < 7; ++i)
        *providerField(data.provider, i) = TrimRightBlanks(q.Field(i).toString());
    data.daneId = TrimRightBlanks(q.Field(7).toString());
    data.daneId1 = TrimRightBlanks(q.Field(8).toString());
    data.daneId2 = TrimRightBlanks(q.Field(9).toString());
    // Printed as the wizard would print them for the same data.
    data.regonDrukuj = IsBlank(data.provider.swd_regon) ? 0 : 2;
    data.nrPrawaDrukuj = IsBlank(data.daneId2) ? 0 : 2;
    return data;
}
