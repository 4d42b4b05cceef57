// What solvira-cli writes holds patients' data: the data folder and every file in it, and the
// exports it writes elsewhere, are the owner's only, whatever umask it is started with.
#include "model/svNumbers.h"
#include "support/TestSupport.h"

#include <QFile>

#include <sys/stat.h>

namespace
{
const char* kPrescription = R"({"patient": {"imie": "Anna", "nazwisko": "Żak", "pesel": "44051401359"},
                                "leki": [{"Nazwa": "Bisocard", "Dawka": "5 mg", "Ilosc": 1}]})";

QString num(qint64 s)
{
    return NumberWithSerial(QStringLiteral("0112304500000000000189"), s);
}

TEST(PrivateFiles, EveryCommandLeavesTheFolderAndItsExportsToTheOwner)
{
    const ScopedUmask umask(022);
    TempDataFolder parent;
    TempDataFolder outside;
    // Not there yet: the first command makes it.
    const QString data = parent.file(QStringLiteral("dane"));
    const QString json = outside.file(QStringLiteral("recepta.json"));
    {
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPrescription);
    }
    // An export written over an older file of the user's takes the owner's mode as well.
    const QString overOld = outside.file(QStringLiteral("stara.png"));
    {
        QFile f(overOld);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(overOld).constData(), 0644), 0);
    struct Step
    {
        QStringList args;
        QString written; // the export, when the command writes one
    };
    const Step steps[] = {
        {{"init"}, {}},
        {{"settings", "set", "daneId", "Jan Kowalski"}, {}},
        {{"pool", "add", num(1), num(8)}, {}},
        {{"render", "--prescription", json, "--out", data + "/w-folderze.png"}, data + "/w-folderze.png"},
        {{"render", "--prescription", json, "--out", data + "/w-folderze.pdf"}, data + "/w-folderze.pdf"},
        {{"render", "--prescription", json, "--out", outside.file("poza.pdf")}, outside.file("poza.pdf")},
        {{"render", "--prescription", json, "--out", overOld}, overOld},
        {{"print-single", "--prescription", json, "--pdf", outside.file("wydruk.pdf")}, outside.file("wydruk.pdf")},
        {{"print-serial", "--pool", "1", "--pdf", outside.file("seria.pdf")}, outside.file("seria.pdf")},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args.join(' ').toStdString());
        const CliRun r = runCli(s.args, data);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(NotOwnersOnly(data), QStringList{});
        if (!s.written.isEmpty())
            EXPECT_EQ(PermissionBits(s.written), 0600);
    }
}

TEST(PrivateFiles, AnOpenFolderIsClosedWithoutAWordOnTheOutput)
{
    SOLVIRA_FILE_STORE_ONLY();
    TempDataFolder data;
    ASSERT_EQ(runCli({"init"}, data.path()).exitCode, 0);
    for (const QString& name : {QStringLiteral("data_100.add"), QStringLiteral("solvira.ini")}) {
        QFile f(data.file(name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), 0644), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0755), 0);
    const CliRun r = runCli({"init"}, data.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines(), QStringList{QStringLiteral("database\t") + data.file(QStringLiteral("data_100.add"))});
    EXPECT_EQ(NotOwnersOnly(data.path()), QStringList{});
}
} // namespace
