#include "documents/cvSpec.h"

namespace documents {

// Filled in by the resolver's own work; every field reads empty until then.
QString cvSpec::sPec(int, qint32&) const { return QString(); }

QString sEmp::text(int) const { return QString(); }

}  // namespace documents
