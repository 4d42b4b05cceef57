// Times as the store keeps them ("yyyy-MM-dd HH:mm:ss", local time), read fast.
#pragma once

#include <QDateTime>
#include <QString>

// A stored time, read without QDateTime's format parser and with the local offset looked up
// once an hour of times: the local-time lookup reads the zone file at every call, and an export
// or a list of 10,000 pools reads many. An hour whose offset changes (the clocks go forward or
// back) takes the full local-time conversion; a text of another form the format parser.
QDateTime ParseStoredTime(const QString& text);
