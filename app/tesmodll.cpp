#include "app/tesmodll.h"

#include "app/statistics.h"
#include "app/tesmodllabi.h"
#include "framework/programfolder.h"
#include "platform/winmsg/winmsg.h"

#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWindow>

#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcTesmo, "kelm.tesmo")

namespace {

constexpr int modelNameUnits = 65;
constexpr int hidPathOffset = 130;
constexpr int hidPathUnits = 127;
constexpr int vendorIdOffset = 384;
constexpr int productIdOffset = 386;
constexpr int textArgumentUnits = 255;

std::optional<TesmoDLL::WindowControl> &windowControl()
{
    static std::optional<TesmoDLL::WindowControl> control;
    return control;
}

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Writes up to maxUnits UTF-16LE units of text at offset; the rest of the field stays zero.
void putText(AppDataBlock &block, int offset, int maxUnits, const QString &text)
{
    const int units = qMin(int(text.size()), maxUnits);
    for (int i = 0; i < units; ++i) {
        const char16_t unit = text.at(i).unicode();
        block.bytes[offset + 2 * i] = uchar(unit & 0xFF);
        block.bytes[offset + 2 * i + 1] = uchar(unit >> 8);
    }
}

void putUint16(AppDataBlock &block, int offset, quint16 value)
{
    block.bytes[offset] = uchar(value & 0xFF);
    block.bytes[offset + 1] = uchar(value >> 8);
}

// A zero-terminated copy of at most maxUnits units.
std::vector<char16_t> zeroTerminated(const QString &text, int maxUnits)
{
    const int units = qMin(int(text.size()), maxUnits);
    std::vector<char16_t> buffer(size_t(units) + 1, 0);
    for (int i = 0; i < units; ++i)
        buffer[size_t(i)] = text.at(i).unicode();
    return buffer;
}

QString fromUtf16(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// What a hosted library calls to reach the main window's message handler.
extern "C" std::int64_t sendToMainWindow(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam,
                                         const void *data, std::uint32_t dataBytes)
{
    constexpr std::uint32_t maxDataBytes = 64 * 1024;
    WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    if (data && dataBytes > 0 && dataBytes <= maxDataBytes)
        m.data = QByteArray(static_cast<const char *>(data), qsizetype(dataBytes));
    MessageAnswer answer;
    if (!WindowMessages::send(QStringLiteral("QWidget"), QStringLiteral("KELM"), m, &answer))
        return 0;
    return answer.result;
}

} // namespace

TesmoDLL::TesmoDLL(QString lib, WId parentWindow, QString hidPath, QString modelName, quint16 vendorId,
                   quint16 productId, QObject *parent)
    : QObject(parent), vid(vendorId), pid(productId), path(std::move(hidPath))
{
    // Loaded from the program folder by its full path only: a library of the same name
    // elsewhere on the search path must never stand in for it.
    if (isPlainFileName(lib))
        library = std::make_unique<QLibrary>(ProgramFolder::filePath(lib));
    else
        qCWarning(lcTesmo) << "not a library file name of the program folder:" << lib;

    const auto loadApplication = resolve<LoadApplicationFn>("LoadApplication");
    AppWindowInfo window{quint32(parentWindow), 0, 0, hostedWidth, hostedHeight, 0};
    AppDataBlock data;
    std::memset(data.bytes, 0, sizeof data.bytes);
    putText(data, 0, modelNameUnits, modelName);
    putText(data, hidPathOffset, hidPathUnits, path);
    putUint16(data, vendorIdOffset, vid);
    putUint16(data, productIdOffset, pid);
    if (const auto setSender = resolve<SetMessageSenderFn>("SetMessageSender"))
        setSender(&sendToMainWindow);
    if (loadApplication)
        loadApplication(&window, &data);

    statisticsTimer = new QTimer(this);
    statisticsTimer->setInterval(statisticsIntervalMs);
    connect(statisticsTimer, &QTimer::timeout, this, &TesmoDLL::slotTimerAgonix);
    network = new QNetworkAccessManager(this);
    connect(network, &QNetworkAccessManager::finished, this, &TesmoDLL::namAgonixFinished);
    connect(network, &QNetworkAccessManager::sslErrors, this, &TesmoDLL::namAgonixSslErrors);
}

TesmoDLL::~TesmoDLL()
{
    // The network goes first: aborting a request finishes it at once, and nothing that
    // finishes may reach into a library that is already closed.
    statisticsTimer->stop();
    network->disconnect(this);
    if (pendingReply) {
        pendingReply->abort();
        delete pendingReply;
        pendingReply = nullptr;
    }
    delete network;
    network = nullptr;
    foreignWindow.reset();

    if (const auto closeApplication = resolve<CloseApplicationFn>("CloseApplication"))
        closeApplication(quint32(hostedWindow));
    if (library)
        library->unload();
    library.reset();
    delete statisticsTimer;
    statisticsTimer = nullptr;
}

template <typename F> F TesmoDLL::resolve(const char *name)
{
    if (!library)
        return nullptr;
    // The first look-up loads the library.
    return reinterpret_cast<F>(library->resolve(name));
}

void TesmoDLL::setWindowControl(std::optional<WindowControl> control)
{
    windowControl() = std::move(control);
}

// ---- the library's window

void TesmoDLL::showWindow()
{
    if (windowControl()) {
        windowControl()->show(hostedWindow);
        return;
    }
    if (!foreignWindow)
        foreignWindow.reset(QWindow::fromWinId(hostedWindow));
    if (foreignWindow) {
        foreignWindow->showNormal();
        foreignWindow->requestUpdate();
    }
}

void TesmoDLL::openUI()
{
    if (!hostedWindow) {
        if (const auto open = resolve<OpenUIFn>("OpenUI"))
            hostedWindow = WId(open());
    }
    if (hostedWindow)
        showWindow();
}

void TesmoDLL::hideUI()
{
    if (!hostedWindow)
        return;
    if (windowControl())
        windowControl()->hide(hostedWindow);
    else if (foreignWindow)
        foreignWindow->hide();
}

void TesmoDLL::moveUI(int x, int y)
{
    if (!hostedWindow)
        return;
    // The library's window stands on the given point with its bottom edge.
    const QRect geometry(x, y - hostedHeight, hostedWidth, hostedHeight);
    if (windowControl())
        windowControl()->move(hostedWindow, geometry);
    else if (foreignWindow)
        foreignWindow->setGeometry(geometry);
}

void TesmoDLL::closeUI()
{
    if (const auto close = resolve<CloseUIFn>("CloseUI"))
        close();
    foreignWindow.reset();
    hostedWindow = 0;
}

bool TesmoDLL::isModified()
{
    const auto modified = resolve<IsModifiedFn>("IsModified");
    return modified && modified();
}

void TesmoDLL::applyChanges()
{
    if (const auto apply = resolve<DoApplyFn>("DoApply"))
        apply();
}

void TesmoDLL::updateFirmware(QString filePath)
{
    const auto start = resolve<FWUpdateStartFn>("FWUpdateStart");
    if (!start)
        return;
    const std::vector<char16_t> name = zeroTerminated(QFileInfo(filePath).fileName(), textArgumentUnits);
    start(name.data());
}

void TesmoDLL::setLanguage(int index)
{
    if (const auto set = resolve<SetLanguageFn>("setLanguage"))
        set(index);
}

void TesmoDLL::setKeyMap(int index)
{
    if (const auto set = resolve<SetKeyMapFn>("setKeyMap"))
        set(index);
}

void TesmoDLL::setLanguageFile(QString file, bool isAlignRight)
{
    const auto set = resolve<SetLanguageFileFn>("setLanguageFile");
    if (!set)
        return;
    const std::vector<char16_t> name = zeroTerminated(file, textArgumentUnits);
    set(name.data(), isAlignRight);
}

// ---- statistics

void TesmoDLL::slotTimerAgonix()
{
    if (pid == 0xB400)
        requestMouseStatistics();
    else
        requestKeyboardStatistics();
}

void TesmoDLL::requestMouseStatistics()
{
    if (pendingReply)
        return;
    const auto take = resolve<GetMuscleMemoryKorvoFn>("getMuscleMemoryKorvo");
    if (!take)
        return;
    const MouseUsageCounters *c = take();
    if (!c || !c->userName) {
        statisticsTimer->stop();
        return;
    }
    const Statistics::Counters counters = {
        {QStringLiteral("keyLeft"), c->keyLeft},
        {QStringLiteral("keyRight"), c->keyRight},
        {QStringLiteral("keyMiddle"), c->keyMiddle},
        {QStringLiteral("keyOthers"), c->keyOthers},
        {QStringLiteral("distance"), c->distance},
        {QStringLiteral("speed"), c->speed},
        {QStringLiteral("acceleration"), c->acceleration},
        {QStringLiteral("scrollDistance"), c->scrollDistance},
        {QStringLiteral("burstSpeed"), c->burstSpeed},
        {QStringLiteral("gamut"), c->gamut},
        {QStringLiteral("explosiveness"), c->explosiveness},
        {QStringLiteral("omnipresence"), c->omnipresence},
        {QStringLiteral("leviedPressure"), c->leviedPressure},
        {QStringLiteral("endurance"), c->endurance},
    };
    postStatistics(Statistics::requestDocument(fromUtf16(c->userName), fromUtf16(c->password), QStringLiteral("mouse"),
                                               QStringLiteral("KORVO"), counters));
}

void TesmoDLL::requestKeyboardStatistics()
{
    if (pendingReply)
        return;
    const auto take = resolve<GetMuscleMemoryQuarilFn>("getMuscleMemoryQuaril");
    if (!take)
        return;
    const KeyboardUsageCounters *c = take();
    if (!c || !c->userName) {
        statisticsTimer->stop();
        return;
    }
    const Statistics::Counters counters = {
        {QStringLiteral("keyTotal"), c->keyTotal},
        {QStringLiteral("keyStandard"), c->keyStandard},
        {QStringLiteral("keyOthers"), c->keyOthers},
        {QStringLiteral("burstSpeed"), c->burstSpeed},
        {QStringLiteral("gamut"), c->gamut},
        {QStringLiteral("explosiveness"), c->explosiveness},
        {QStringLiteral("omnipresence"), c->omnipresence},
        {QStringLiteral("reach"), c->reach},
        {QStringLiteral("leviedPressure"), c->leviedPressure},
        {QStringLiteral("endurance"), c->endurance},
    };
    postStatistics(Statistics::requestDocument(fromUtf16(c->userName), fromUtf16(c->password),
                                               QStringLiteral("keyboard"), QStringLiteral("QUARIL"), counters));
}

void TesmoDLL::postStatistics(QByteArray body)
{
    const QUrl url = Statistics::serviceUrl();
    if (!Statistics::isSecureAddress(url)) {
        qCWarning(lcTesmo) << "the statistics service address is not an https address - nothing is sent";
        // The library hears "no data", as after a failed request, and the timer tries again.
        statisticsTimer->start();
        QTimer::singleShot(0, this, [this] { passStatistics(std::nullopt); });
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    pendingReply = network->post(request, body);
    statisticsTimer->start();
}

void TesmoDLL::namAgonixSslErrors(QNetworkReply *, const QList<QSslError> &errors)
{
    // The errors stand: a certificate that does not verify fails the request.
    for (const QSslError &error : errors)
        qCWarning(lcTesmo) << "statistics service certificate:" << error.errorString();
}

void TesmoDLL::namAgonixFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcTesmo) << "statistics request failed:" << reply->error();
        if (reply == pendingReply)
            pendingReply = nullptr;
        reply->deleteLater();
        passStatistics(std::nullopt);
        return;
    }
    if (reply != pendingReply) {
        reply->deleteLater();
        return;
    }
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    pendingReply = nullptr;
    passStatistics(Statistics::acceptedReply(body));
}

void TesmoDLL::passStatistics(const std::optional<QVariantMap> &reply)
{
    const auto set = resolve<SetAgonixFn>("setAgonix");
    if (!set)
        return;
    AgonixStatistics record;
    std::memset(&record, 0, sizeof record);
    if (!reply) {
        set(&record);
        return;
    }
    const std::vector<char16_t> updateDate = zeroTerminated(reply->value(QStringLiteral("UpdateDate")).toString(), INT_MAX);
    const std::vector<char16_t> account = zeroTerminated(reply->value(QStringLiteral("Account")).toString(), INT_MAX);
    record.updateDate = updateDate.data();
    record.account = account.data();
    const QList<const char *> &fields = Statistics::recordFields();
    std::int32_t *numbers[] = {
        &record.uniquePlayers, nullptr, &record.level, &record.exp, &record.pipcoins,
        &record.attack, &record.defense, &record.agility, &record.intelligence, &record.beneficence, &record.reverence,
        &record.attackLvl, &record.defenseLvl, &record.agilityLvl, &record.intelligenceLvl, &record.beneficenceLvl,
        &record.reverenceLvl, &record.movingTargetEngagement, &record.fixedTargetEngagement, &record.dexterity,
        &record.thresholdEndurance, &record.pmv, &record.movingTargetEngagementLvl, &record.fixedTargetEngagementLvl,
        &record.dexterityLvl, &record.thresholdEnduranceLvl, &record.pmvLvl,
    };
    static_assert(sizeof numbers / sizeof numbers[0] == 27, "every field after the update date");
    for (int i = 1; i < fields.size(); ++i) {
        if (std::int32_t *number = numbers[i - 1])
            *number = reply->value(QLatin1String(fields.at(i))).toInt();
    }
    set(&record);
}
