#pragma once

#include <QString>

class QSqlDatabase;

namespace store {

// A PostgreSQL server given as a libpq URI:
// postgresql://user[:password]@host[:port]/base[?host=/socket/folder&...].
// Anything else is a folder holding the data file.
bool isServerAddress(const QString& where);

// Points a QPSQL connection at the address; the query's other items go to
// libpq as they are (sslmode, connect_timeout...). False when the address
// cannot be read.
bool configureServer(QSqlDatabase& db, const QString& address);

// The address as the operator may read it: without its password.
QString shownAddress(const QString& address);

} // namespace store
