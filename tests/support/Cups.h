// A real CUPS queue for the printing tests: starts cupsd when it is not running and adds a
// cups-pdf queue of its own, whose PDF files arrive in the submitting user's ~/PDF (cups-pdf's
// folder, set for the whole system). The queue and the files its jobs wrote go with the object,
// also when the test fails.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class CupsPdfQueue
{
public:
    CupsPdfQueue();
    ~CupsPdfQueue();
    CupsPdfQueue(const CupsPdfQueue&) = delete;
    CupsPdfQueue& operator=(const CupsPdfQueue&) = delete;

    // The queue's name, or an empty text with the reason in Why() when CUPS cannot be used here.
    QString Name() const { return m_name; }
    QString Why() const { return m_why; }

    // Waits for the PDF of a job whose title contains the marker, written at or after since (when
    // given: a late file of an earlier job must not stand for this one); empty when none arrived
    // in time. The file is removed with the queue.
    QString WaitForPdf(const QString& marker, int timeoutMs = 60000, const QDateTime& since = {});

private:
    QString m_name;
    QString m_why;
    QStringList m_pdfs;
};
