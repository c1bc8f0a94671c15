// Writes the template year database: make_template <path of cvbase.mdb>.
// An older file at the path is replaced.
#include "platform/db/db.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_template <path of cvbase.mdb>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        schema::create_template(path);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "make_template: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_template: %s\n", e.what());
        return 1;
    }
    return 0;
}
