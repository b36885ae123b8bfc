// The main window's window messages: from the hosted device-application libraries (in this
// process) and from the headset companion program (another process).
#include "app/widget.h"

#include "framework/invokebyname.h"
#include "app/kelm.h"
#include "app/msgbox.h"
#include "app/osd.h"
#include "app/tesmodll.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

namespace {

constexpr quint32 wmUser = 0x400;
constexpr quint32 wmWindowPosChanged = 0x0047;
constexpr quint32 wmMoving = 0x0216;
constexpr quint32 wmDeviceChange = 0x0219;
constexpr quint64 dbtDeviceArrival = 0x8000;
constexpr quint64 dbtDeviceRemoveComplete = 0x8004;
constexpr quint32 audioControlMessage = 0x2400;

// Notices asked for longer than this stay up for an hour less a second.
constexpr quint32 longestNoticeSeconds = 5999;
constexpr int longNoticeMs = 3599000;

const char16_t pidErrorText[] = u"PID Error...";

// Device type of the settings window's firmware list by the hosted library's product id.
int firmwareTypeOf(qint64 productId)
{
    switch (productId) {
    case 0xB400: return 0;
    case 0xB402: return 1;
    case 0xB403: return 2;
    default: return -1;
    }
}

QString textParameter(const WindowMessage &message)
{
    QString text;
    MessageRecordReader(message.data).readText(&text);
    return text;
}

} // namespace

void Widget::setNoticeDisplay(QObject *display)
{
    noticeDisplay = display;
}

bool Widget::callNoticeDisplay(const char *method, const QVariantList &arguments, QVariant *result)
{
    QObject *target = noticeDisplay ? noticeDisplay.data() : static_cast<QObject *>(osd);
    const bool called = invokeByName(target, method, arguments, result);
    if (!called)
        qCDebug(lcShell) << "the notice display has no" << method;
    return called;
}

bool Widget::callSettingsWindow(const char *method, const QVariantList &arguments, QVariant *result)
{
    const bool called = invokeByName(settingsWindow, method, arguments, result);
    if (!called)
        qCDebug(lcShell) << "the settings window has no" << method;
    return called;
}

void Widget::stringAnswer(const QString &text, MessageAnswer *answer)
{
    lastAnswer = text;
    const qsizetype units = std::min<qsizetype>(text.size(), qsizetype(answerBuffer.size()) - 1);
    for (qsizetype i = 0; i < units; ++i)
        answerBuffer[size_t(i)] = text.at(i).unicode();
    answerBuffer[size_t(units)] = 0;
    answer->result = qint64(reinterpret_cast<quintptr>(answerBuffer.data()));
    answer->data = QByteArray(reinterpret_cast<const char *>(answerBuffer.data()), (units + 1) * 2);
}

int Widget::boxAnswer(int type, const QString &message, const QString &b0, const QString &b1, const QString &b2)
{
    return settingsWindow->msgBox()->showMsg(type, message, b0, b1, b2, 0);
}

bool Widget::winEvent(const WindowMessage &message, MessageAnswer *answer)
{
    const qint64 l = message.lParam;
    const auto option = [this](const char *key) { return settings->value(QLatin1String(key), false).toBool(); };
    const QString site = settings->value(QStringLiteral("Web/site")).toString();

    switch (message.message) {
    case wmWindowPosChanged:
    case wmMoving: {
        // WINDOWPOS and RECT both carry the new top left corner as their first two fields here.
        MessageRecordReader record(message.data);
        qint32 x = 0;
        qint32 y = 0;
        if (record.readInt(&x) && record.readInt(&y))
            followMainWindow(QPoint(x, y));
        return false;
    }
    case wmDeviceChange:
        if (message.wParam == dbtDeviceArrival || message.wParam == dbtDeviceRemoveComplete)
            deviceCheckTimer->start();
        return false;
    case wmUser + 0x01:
        toggleSettingsWindow();
        return false;
    case wmUser + 0x02:
        funcMinimize();
        return false;
    case wmUser + 0x03:
    case wmUser + 0x1C: {
        MessageRecordReader record(message.data);
        QString text;
        qint32 position = -1;
        qint32 fontSize = -1;
        qint32 seconds = 0;
        if (!record.readText(&text) || !record.readInt(&position) || !record.readInt(&fontSize)
            || !record.readInt(&seconds))
            return false;
        const int duration = quint32(seconds) < longestNoticeSeconds ? seconds * 1000 : longNoticeMs;
        if (message.message == wmUser + 0x03) {
            callNoticeDisplay("showText", {text, position, fontSize, duration, -1});
            return false;
        }
        QVariant id;
        callNoticeDisplay("showTextWithResult", {text, position, fontSize, duration, -1}, &id);
        answer->result = id.toInt();
        return true;
    }
    case wmUser + 0x04:
        if (option("cnoProfileChange/useOSD"))
            callNoticeDisplay("showProfile", {textParameter(message)});
        return false;
    case wmUser + 0x05:
        if (option("cnoDPIChange/useOSD"))
            callNoticeDisplay("showDpi", {int(l)});
        return false;
    case wmUser + 0x07:
        if (option("cnoVolumeChange/useOSD"))
            callNoticeDisplay("showVolume", {int(l)});
        return false;
    case wmUser + 0x08:
        callNoticeDisplay("showBluePrint", {textParameter(message)});
        return false;
    case wmUser + 0x09:
        if (settingsWindow)
            settingsWindow->progressBox()->showProgress(int(l));
        return false;
    case wmUser + 0x0A:
    case wmUser + 0x0B:
    case wmUser + 0x0C:
    case wmUser + 0x0D: {
        // Without a settings window there is no box to ask in: left to the sender.
        if (!settingsWindow)
            return false;
        static constexpr int types[] = {1, 2, 5, 3};
        const int type = types[message.message - (wmUser + 0x0A)];
        const QString text = message.message == wmUser + 0x0D ? textParameter(message) : QString();
        answer->result = boxAnswer(type, text, QString(), QString(), QString());
        return true;
    }
    case wmUser + 0x0E: {
        if (!settingsWindow)
            return false;
        MessageRecordReader record(message.data);
        QString text;
        record.readText(&text);
        for (QString &button : boxButtons) {
            QString value;
            bool isNull = true;
            if (record.readText(&value, &isNull) && !isNull)
                button = value;
        }
        answer->result = boxAnswer(6, text, boxButtons[0], boxButtons[1], boxButtons[2]);
        return true;
    }
    case wmUser + 0x0F: {
        const int type = firmwareTypeOf(l);
        if (type < 0) {
            answer->result = qint64(reinterpret_cast<quintptr>(pidErrorText));
            answer->data = QByteArray(reinterpret_cast<const char *>(pidErrorText), sizeof pidErrorText);
            return true;
        }
        QVariant version;
        if (settingsWindow)
            callSettingsWindow("takeFirmwareVersion", {type}, &version);
        stringAnswer(version.toString(), answer);
        return true;
    }
    case wmUser + 0x10: {
        const int type = firmwareTypeOf(l);
        if (type >= 0 && settingsWindow)
            callSettingsWindow("downloadFirmware", {type});
        return false;
    }
    case wmUser + 0x11:
        stringAnswer(indexScriptVersion(), answer);
        return true;
    case wmUser + 0x12: {
        QVariant version;
        if (settingsWindow)
            callSettingsWindow("takeOnlineVersion", {}, &version);
        stringAnswer(version.toString(), answer);
        return true;
    }
    case wmUser + 0x13: {
        if (!settingsWindow)
            return false;
        QVariant wentAhead;
        if (!callSettingsWindow("saveThenCheckForUpdate", {}, &wentAhead))
            wentAhead = saveThenCheckForUpdate();
        answer->result = wentAhead.toBool() ? 1 : 0;
        return true;
    }
    case wmUser + 0x14:
        if (!site.isEmpty())
            openUrl(site + QStringLiteral("en/support/"));
        return false;
    case wmUser + 0x15:
    case wmUser + 0x16:
    case wmUser + 0x17:
    case wmUser + 0x1E:
        openUrl(site);
        return false;
    case wmUser + 0x18:
        playMusic(textParameter(message));
        return false;
    case wmUser + 0x19:
    case wmUser + 0x1A:
    case wmUser + 0x1B:
        // The index is a byte of the notice code; anything else would overflow it.
        if (l < 0 || l > 0xFF) {
            qCWarning(lcShell) << "notice sound index out of range:" << l;
            return false;
        }
        queueNoticeSound(int(message.message - (wmUser + 0x19)), int(l));
        return false;
    case wmUser + 0x1D:
        callNoticeDisplay("removeOsd", {int(l)});
        return false;
    case wmUser + 0x1F:
        for (TesmoDLL *host : std::as_const(hosts)) {
            if (host->productId() == 0xB400)
                host->requestMouseStatistics();
        }
        return false;
    case wmUser + 0x20:
        for (TesmoDLL *host : std::as_const(hosts)) {
            if (host->productId() == 0xB402 || host->productId() == 0xB403)
                host->requestKeyboardStatistics();
        }
        return false;
    case audioControlMessage:
        qCDebug(lcShell) << "audio control" << message.wParam << l;
        if (settingsWindow)
            callSettingsWindow("OnHandleAudioControl", {int(message.wParam), int(l)});
        return false;
    default:
        return false;
    }
}
