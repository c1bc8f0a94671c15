/*
 * Keeps a table of factories by window name and makes windows from it on demand. A name must be
 * registered before its window is asked for, since an unknown one yields an empty window, not an
 * error. Empty windows have no parent, so the caller must take them over.
 */
#include "shell/workwindows.h"

#include "platform/ui/ui.h"

#include <QMap>

namespace shell {

namespace {

QMap<QString, WindowFactory>& factories()
{
    // Made at the first call, so even a registration during static initialisation finds it ready.
    static QMap<QString, WindowFactory> f;
    return f;
}

class EmptyUtilitiesWindow : public QWidget, public UtilitiesWindow {
public:
    void set_tag(const QString& t) override { tag_ = t; }
    QString tag() const override { return tag_; }

private:
    QString tag_;
};

}  // namespace

QString work_window_caption(const QString& name)
{
    static const QMap<QString, QString> captions = {
        {QStringLiteral("frmCVStudents"), QStringLiteral("Corvale students")},
        {QStringLiteral("frmCVUsers"), QStringLiteral("Users")},
        {QStringLiteral("frmCVConfig"), QStringLiteral("Configuration")},
        {QStringLiteral("frmCVPrints"), QStringLiteral("Corvale list printing")},
        {QStringLiteral("frmCVUtilities"), QStringLiteral("Utilities")},
        {QStringLiteral("frmCVSetcourses"), QStringLiteral("Course set-up")},
        {QStringLiteral("frmCVProgress"), QStringLiteral("Instant Progress Report")},
    };
    return captions.value(name, name);
}

// Registering a name again replaces its earlier factory.
void register_work_window(const QString& name, WindowFactory factory) { factories()[name] = std::move(factory); }

QWidget* make_work_window(const QString& name)
{
    QWidget* w = nullptr;
    // An unknown name gives an empty function, which tests false; a factory returning null also
    // ends in the empty window.
    if (auto f = factories().value(name))
        w = f();
    if (!w) {
        if (name == QLatin1String("frmCVUtilities"))
            w = new EmptyUtilitiesWindow;
        else
            w = new QWidget;
        w->setWindowTitle(work_window_caption(name));
    }
    w->setObjectName(name);
    return w;
}

}  // namespace shell
