// One prescription described in JSON (the patient, entitlement, annotations, realisation date,
// an optional number and the drug lines), as solvira-cli reads it for rendering and printing.
//
// {"patient": {"imie": "Jan", "nazwisko": "Nowak", "pesel": "...", "dataUr": "1956-02-15", ...},
//  "uprawnienia": "IB", "przewlekle": false, "dataReal": "2026-12-20", "specjalny": "pro familia",
//  "numer": "0112345678901234567890",
//  "leki": [{"Nazwa": "...", "Postac": "...", "Dawka": "...", "Dawkowanie": "...", "Ilosc": 2,
//            "Jm": "op.", "Cito": true, "NieZamieniac": false, "Odplatnosc": 2}]}
//
// Patient keys are the TPacjent field names, drug keys the TMedicine field names; every key is
// optional, any other key is refused. Dates are yyyy-MM-dd. The file takes the checks of the
// windows: a given patient is one the patient card would take, texts fit their columns.
#pragma once

#include "document/svPrescription.h"

#include <QByteArray>
#include <QString>

// The largest prescription file read: far above any real one, far below what would stall drawing.
inline constexpr qint64 kMaxPrescriptionFileBytes = 1024 * 1024;

// False with a Polish message in *error when the text is no such prescription: not JSON, a value
// of the wrong type, an unknown annotation, an invalid date, a payment level outside 0..4, a
// quantity that is not a positive number, more than five drugs, an unknown key, a text longer
// than its column, a PESEL the patient card refuses, a patient without a name, a drug name that
// shows nothing, or a file over kMaxPrescriptionFileBytes. A given patient counts as chosen.
bool ReadPrescriptionJson(const QByteArray& json, TPrescription* out, QString* error);
bool ReadPrescriptionJsonFile(const QString& path, TPrescription* out, QString* error);

// A numbered prescription needs a chosen patient, as the issue panel's printout does; false with
// the panel's message.
bool CheckNumberedPrescription(const TPrescription& prescription, QString* error);
