#include "hidrex/hidrexdlg.h"

#include "hidrex/headsetkeywatcher.h"
#include "platform/hid/hidbus.h"
#include "platform/kaptel/kaptel.h"
#include "platform/winmsg/winmsg.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

const QString CHidrexDlg::caption = QStringLiteral("Hidrex for Brellic");
const QString CHidrexDlg::endpointClass = QStringLiteral("QDialog");

namespace {

constexpr quint16 headsetVendorId = 0x1B80;
constexpr quint16 headsetProductId = 0xB4FB;
constexpr qsizetype logBufferUnits = 256; // a line and its terminating zero
// The notice a device change stands for when the bus only says "changed".
constexpr quint64 devNodesChanged = 0x0007;

// The window's layout in dialog units: the dialog, and the log list at 4,10.
constexpr QSize dialogUnits{365, 160};
constexpr QRect logUnits{4, 10, 355, 117};

QIcon drawIcon()
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = size / 8.0;
        p.setPen(QPen(QColor(0x20, 0x60, 0xA0), w));
        p.drawArc(QRectF(w, w, size - 2 * w, size - 2 * w), 0, 180 * 16);
        p.setBrush(QColor(0x20, 0x60, 0xA0));
        p.drawRoundedRect(QRectF(0, size / 2.0, 2.5 * w, size / 2.5), w / 2, w / 2);
        p.drawRoundedRect(QRectF(size - 2.5 * w, size / 2.0, 2.5 * w, size / 2.5), w / 2, w / 2);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString hex(quint64 value)
{
    return QString::number(quint32(value), 16);
}

} // namespace

QString CHidrexDlg::logText(const QString &text)
{
    return text.left(logBufferUnits - 1);
}

CHidrexDlg::CHidrexDlg(const QString &commandLine, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    log = new QListWidget(this);
    log->setObjectName(QStringLiteral("log"));
    // A double click on a line clears the log; queued, as the list is inside its own handler.
    connect(log, &QListWidget::itemDoubleClicked, log, &QListWidget::clear, Qt::QueuedConnection);
    placeControls();

    messageEndpoint = new MessageEndpoint(endpointClass, caption, this);
    messageEndpoint->setHandler([this](const WindowMessage &m, MessageAnswer *) { return handleMessage(m); });
    // Kelm is the only other process that writes here.
    messageEndpoint->setRemoteMessages({HidrexMessages::audioControl});
    messageEndpoint->listen();
    connect(HidBus::instance(), &HidBus::devicesChanged, this, [this] {
        WindowMessage m;
        m.message = HidrexMessages::deviceChange;
        m.wParam = devNodesChanged;
        messageEndpoint->deliver(m, nullptr);
    });

    OnInitDialog(commandLine);
}

CHidrexDlg::~CHidrexDlg()
{
    OnDestroy();
}

void CHidrexDlg::placeControls()
{
    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetrics metrics(font());
    const auto px = [&](int x, int y) {
        return QPoint(x * metrics.averageCharWidth() / 4, y * metrics.height() / 8);
    };
    resize(QSize(px(dialogUnits.width(), dialogUnits.height()).x(), px(dialogUnits.width(), dialogUnits.height()).y()));
    log->setGeometry(QRect(px(logUnits.x(), logUnits.y()), QSize(px(logUnits.width(), logUnits.height()).x(),
                                                                 px(logUnits.width(), logUnits.height()).y())));
}

void CHidrexDlg::OnInitDialog(const QString &commandLine)
{
    appIcon = drawIcon();
    setWindowIcon(appIcon);
    if (commandLine == QLatin1String("-show")) {
        // Runs unseen and without a task-bar entry.
        invisible = true;
        setWindowFlag(Qt::Tool, true);
        setGeometry(0, 0, 0, 0);
    }
    keyWatcher = std::make_unique<HeadsetKeyWatcher>(headsetVendorId, headsetProductId, messageEndpoint);
    if (!keyWatcher->StartDetection())
        qCInfo(lcHidrex) << "no headset to watch yet";
}

void CHidrexDlg::OnDestroy()
{
    if (keyWatcher) {
        keyWatcher->StopDetection();
        keyWatcher.reset();
    }
}

void CHidrexDlg::addLog(const QString &text)
{
    log->addItem(logText(text));
}

bool CHidrexDlg::handleMessage(const WindowMessage &m)
{
    const quint64 w = m.wParam;
    const qint64 l = m.lParam;
    const int wInt = int(qint32(quint32(w)));
    HeadsetKeyWatcher *watcher = keyWatcher.get();
    switch (m.message) {
    case HidrexMessages::deviceChange:
        HandleUsbDeviceChange(w, l);
        // A headset plugged in after the start is watched from now on.
        if (watcher && !watcher->isDetecting())
            watcher->StartDetection();
        break;
    case 0x1400:
        addLog(QStringLiteral("HID device plug in!"));
        if (watcher)
            watcher->ResetAudio();
        break;
    case 0x1401:
        addLog(QStringLiteral("HID device removed!"));
        break;
    case 0x1402:
        addLog(QStringLiteral("Key #%1 down!").arg(wInt));
        break;
    case 0x1403:
        addLog(QStringLiteral("Key #%1 up!").arg(wInt));
        break;
    case 0x1404:
        addLog(QStringLiteral("Volume Key #%1 down!").arg(wInt));
        if (watcher)
            watcher->OnGpioValue(HeadsetButtons::volumeKeyDownValue);
        break;
    case 0x1405:
        addLog(QStringLiteral("Volume Key #%1 up!").arg(wInt));
        if (watcher)
            watcher->OnGpioValue(HeadsetButtons::volumeKeyUpValue);
        break;
    case 0x1406:
        addLog(QStringLiteral("Playback Mute button pressed!"));
        if (watcher)
            watcher->OnGpioValue(HeadsetButtons::volumeKeyDownValue);
        break;
    case 0x1407:
        addLog(QStringLiteral("Record Mute button pressed!"));
        if (watcher)
            watcher->OnGpioValue(HeadsetButtons::volumeKeyDownValue);
        break;
    case 0x1408:
        addLog(QStringLiteral("GPIO Event:%1").arg(hex(w)));
        if (watcher)
            watcher->OnGpioValue(wInt);
        break;
    case HidrexMessages::generic:
        addLog(QStringLiteral("GENERIC Event:%1 %2 %3 %4 %5(ms)")
                   .arg(hex(w & 0xFF), hex((w >> 8) & 0xFF), hex((w >> 16) & 0xFF), hex((w >> 24) & 0xFF))
                   .arg(int(qint32(quint32(quint64(l))))));
        break;
    case HidrexMessages::audioControl:
        addLog(QStringLiteral("KELM audio control Event:%1, %2").arg(hex(w), hex(quint64(l))));
        if (watcher)
            watcher->ReplayLedPattern(w);
        break;
    case HidrexMessages::showStatus:
        if (watcher)
            addLog(watcher->status());
        break;
    default:
        break;
    }
    return false;
}
