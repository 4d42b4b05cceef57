// A register record's prescription drawn again from its snapshot: the values go back to the
// prescription they came from, and the drawing carries the record's own number.
#include "model/svNumbers.h"
#include "printing/svPrescriptionJob.h"
#include "support/TestSupport.h"

#include <QPainter>

namespace
{
// Fills every snapshot field except ProFamilia, with two drugs; the second has an empty form, dose
// and dosage.
TIssueSnapshot sample()
{
    TIssueSnapshot s;
    s.PatientId = 12;
    s.Pesel = QStringLiteral("44051401359");
    s.Name = QStringLiteral("Łucja");
    s.Surname = QStringLiteral("Żak");
    s.City = QStringLiteral("Łódź");
    s.PostCode = QStringLiteral("90-001");
    s.Street = QStringLiteral("Piotrkowska");
    s.House = QStringLiteral("5");
    s.Flat = QStringLiteral("2");
    s.BirthDate = QDate(1944, 5, 14);
    s.Sex = QStringLiteral("K");
    s.Branch = QStringLiteral("05 Łódzki");
    s.Entitlement = QStringLiteral("IB");
    s.ProAuctore = true;
    s.Chronic = true;
    s.RealisationDate = QStringLiteral("2026-03-20");
    s.Drugs.push_back({QStringLiteral("Polopiryna"), QStringLiteral("tabl."), QStringLiteral("300 mg"), 2,
                       QStringLiteral("op."), QStringLiteral("30%"), QStringLiteral("1x1"), true});
    s.Drugs.push_back({QStringLiteral("Rutinoscorbin"), QString(), QString(), 1, QStringLiteral("szt."),
                       QStringLiteral("B"), QString(), false});
    return s;
}

// Drugs are compared in order, field by field, before the patient fields; any difference in count
// or value makes the result false.
bool sameSnapshot(const TIssueSnapshot& a, const TIssueSnapshot& b)
{
    if (a.Drugs.size() != b.Drugs.size())
        return false;
    for (size_t i = 0; i < a.Drugs.size(); ++i) {
        const TIssueDrug &x = a.Drugs[i], &y = b.Drugs[i];
        if (x.Name != y.Name || x.Form != y.Form || x.Dose != y.Dose || x.Quantity != y.Quantity
            || x.Unit != y.Unit || x.PaymentLevel != y.PaymentLevel || x.Dosage != y.Dosage
            || x.NoSubstitute != y.NoSubstitute)
            return false;
    }
    return a.PatientId == b.PatientId && a.Pesel == b.Pesel && a.Name == b.Name && a.Surname == b.Surname
        && a.City == b.City && a.PostCode == b.PostCode && a.Street == b.Street && a.House == b.House
        && a.Flat == b.Flat && a.BirthDate == b.BirthDate && a.Sex == b.Sex && a.Branch == b.Branch
        && a.Entitlement == b.Entitlement && a.ProFamilia == b.ProFamilia && a.ProAuctore == b.ProAuctore
        && a.Chronic == b.Chronic && a.RealisationDate == b.RealisationDate;
}

QImage draw(const TIssueRecord& record)
{
    TFormSettings form;
    const int dpi = 200;
    // The image is the default form's size at 200 dpi, truncated to whole pixels, so the record is
    // drawn onto exactly one form.
    QImage page(int(form.formWidthMM / 25.4 * dpi), int(form.formHeightMM / 25.4 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    EXPECT_TRUE(DrawIssuePage(painter, page.size(), dpi, dpi, record, form, nullptr));
    return page;
}
} // namespace

TEST(SnapshotJob, ASnapshotGoesBackToThePrescriptionItCameFrom)
{
    const TIssueSnapshot s = sample();
    // PrescriptionFromSnapshot and IssueSnapshot with default settings must undo each other: the
    // snapshot taken again equals the original, and ProAuctore becomes rpProAuctore.
    const TPrescription p = PrescriptionFromSnapshot(s);
    EXPECT_TRUE(p.PatientChosen);
    EXPECT_EQ(p.Special, rpProAuctore);
    TFormSettings settings;
    TIssueSnapshot again = IssueSnapshot(p, settings);
    EXPECT_TRUE(sameSnapshot(again, s));
    // No patient printed: none chosen, so none printed again.
    TIssueSnapshot none = s;
    // With the patient's id, PESEL and surname cleared, no patient counts as chosen.
    none.PatientId = 0;
    none.Pesel.clear();
    none.Surname.clear();
    EXPECT_FALSE(PrescriptionFromSnapshot(none).PatientChosen);
}

TEST(SnapshotJob, TheRecordIsDrawnWithItsOwnNumber)
{
    TIssueRecord r;
    // The record covers the single number num(7), and its time and snapshot come from the sample.
    r.First = r.Last = NumberWithSerial(QStringLiteral("0112304500000000000189"), 7);
    r.Time = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
    r.Snapshot = sample();
    // Among the barcodes read from the drawn page, the record's number must appear as a CODE-128
    // code.
    const QStringList codes = zbarRead(draw(r));
    EXPECT_TRUE(codes.contains(QStringLiteral("CODE-128:") + r.First)) << codes.join(QLatin1Char(' ')).toStdString();
    // The patient's PESEL is printed as its own barcode too.
    EXPECT_TRUE(codes.filter(QStringLiteral("CODE-128:44051401359")).size() == 1);
}
