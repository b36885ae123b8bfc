#include "app/osd.h"

#include "app/transparentwindow.h"
#include "app/widget.h"
#include "framework/programfolder.h"
#include "framework/qmlview.h"
#include "platform/x11/compositor.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegion>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcOsd, "kelm.osd")

namespace {

OSD *theOsd = nullptr;
std::optional<bool> fitOverride;

constexpr int noticeMs = 2000;
constexpr int kindText = 0;
constexpr int kindProfile = 1;
constexpr int kindDpi = 2;
constexpr int kindVolume = 4;

// The window takes the pointer over its notices only (a click ends one): it is cut to them
// (fitShape), or a full-screen window would swallow every click on the desktop.
constexpr Qt::WindowFlags osdFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

int stored(const char *key, int fallback)
{
    return ProgramFolder::settings()->value(QLatin1String(key), fallback).toInt();
}

} // namespace

OSD::OSD(Widget *parent) : QWidget(parent), mainWindow(parent)
{
    fitToNotices = fitOverride.value_or(!Desktop::blendsTranslucentWindows());
    TransparentWindow::prepare(this);
    setWindowFlags(osdFlags);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QScreen *where = screen();
    setGeometry(where ? where->geometry() : QRect(0, 0, 1024, 768));
    theOsd = this;
    OsdNotices::setInstance(this);
}

QmlView *OSD::view()
{
    if (qmlView)
        return qmlView;
    // Made with the first notice: a page engine of its own and, shown over the whole screen, two
    // screen-sized images, which a program that never shows a notice would hold all its life.
    qmlView = new QmlView(this);
    qmlView->setClearColor(Qt::transparent);
    qmlView->setAttribute(Qt::WA_AlwaysStackOnTop);
    layout()->addWidget(qmlView);

    QUrl source(QStringLiteral("qrc:/basic/osd.qml"));
    if (QFile::exists(QStringLiteral("__dev__.ini"))) {
        const QSettings dev(QStringLiteral("__dev__.ini"), QSettings::IniFormat);
        const QString page = dev.value(QStringLiteral("qml/settingsOSD"), QStringLiteral("qml/basic/osd.qml")).toString();
        source = QUrl::fromLocalFile(QDir::current().absoluteFilePath(page));
    }
    qmlView->load(source, QStringLiteral("wOSD"), this);
    qmlView->setObjectProperty(QString(), "desktopWidth", width());
    qmlView->setObjectProperty(QString(), "desktopHeight", height());

    if (fitToNotices)
        fitShape();
    else
        show();
    return qmlView;
}

OSD::~OSD()
{
    if (theOsd == this)
        theOsd = nullptr;
    if (OsdNotices::instance() == this)
        OsdNotices::setInstance(nullptr);
    delete qmlView;
    qmlView = nullptr;
}

OSD *OSD::instance()
{
    return theOsd;
}

void OSD::keepOnTop()
{
    if (windowFlags() != osdFlags) {
        setWindowFlags(osdFlags);
        show();
    }
}

int OSD::addOsd(int kind, const QString &text, unsigned int durationMs, int position, int fontSize, int colour)
{
    const QVariant id = view()->callRoot("addOsd", {kind, text, durationMs, position, fontSize, colour});
    keepOnTop();
    bool ok = false;
    const int value = id.toInt(&ok);
    return ok ? value : 0;
}

void OSD::showText(QString text, int position, int fontSize, unsigned int durationMs, int colour)
{
    showTextWithResult(text, position, fontSize, durationMs, colour);
}

int OSD::showTextWithResult(QString text, int position, int fontSize, unsigned int durationMs, int colour)
{
    if (position == -1) {
        if (fontSize == -1 && colour == -1)
            colour = stored("osdcoButtons/index", 2);
        position = stored("pb/index", 4);
    }
    if (fontSize == -1)
        fontSize = stored("fso/index", 0);
    return addOsd(kindText, text, durationMs, position, fontSize, colour);
}

int OSD::showTextWithResult(const QString &text, int position, int fontSize, int duration, int colour)
{
    return showTextWithResult(QString(text), position, fontSize, unsigned(std::max(duration, 0)), colour);
}

void OSD::removeOsd(int id)
{
    // Without a page there is no notice to take away.
    if (!qmlView)
        return;
    qmlView->callRoot("removeOsd", {id});
    keepOnTop();
}

void OSD::showProfile(QString text)
{
    addOsd(kindProfile, text, noticeMs, stored("pb/index", 4), stored("fso/index", 0), stored("osdcoButtons/index", 2));
}

void OSD::showDpi(int dpi)
{
    addOsd(kindDpi, QString::number(dpi), noticeMs, stored("pb/index", 4), stored("fso/index", 0),
           stored("osdcoButtons/index", 2));
}

void OSD::showVolume(int volume)
{
    addOsd(kindVolume, QString::number(volume), noticeMs, stored("pb/index", 4), stored("fso/index", 0),
           stored("osdcoButtons/index", 2));
}

void OSD::showBluePrint(const QString &text)
{
    view()->callRoot("addBluePrint", {text, stored("fso/index", 0), stored("osdcoButtons/index", 2)});
    keepOnTop();
}

void OSD::osdPressed(int mouseX, int mouseY)
{
    keepOnTop();
    const QRegion shown = !mask().isEmpty() ? mask() : QRegion(rect());
    setMask(shown.subtracted(QRegion(mouseX - 1, mouseY - 1, 3, 3)));
    keepOnTop();
}

void OSD::setFitToNotices(std::optional<bool> fit)
{
    fitOverride = fit;
}

void OSD::noticesChanged()
{
    // After the page has finished the change it is in.
    if (!shapePending) {
        shapePending = true;
        QMetaObject::invokeMethod(this, &OSD::fitShape, Qt::QueuedConnection);
    }
}

void OSD::fitShape()
{
    shapePending = false;
    if (!qmlView)
        return;
    QRegion shown;
    const QVariantList rects = qmlView->callRoot("noticeRects").toList();
    for (const QVariant &r : rects) {
        const QVariantList v = r.toList();
        if (v.size() == 4)
            shown += QRect(v.at(0).toInt(), v.at(1).toInt(), v.at(2).toInt(), v.at(3).toInt());
    }
    if (shown.isEmpty()) {
        hide();
        return;
    }
    setMask(shown);
    if (!isVisible())
        show();
}
