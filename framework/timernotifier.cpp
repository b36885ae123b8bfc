#include "framework/timernotifier.h"

#include "framework/osdnotices.h"
#include "framework/timerfile.h"
#include "platform/sound/audioplayer.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

constexpr qint64 longestLeg = std::numeric_limits<int>::max();

// Starts the next leg of a wait of `left` milliseconds and keeps what remains after it.
void startLeg(QTimer *timer, qint64 &left)
{
    const qint64 leg = std::min(left, longestLeg);
    left -= leg;
    timer->start(int(leg));
}

} // namespace

TimerNotifier::TimerNotifier(QObject *parent)
    : QObject(parent), alarmTimer(new QTimer(this)), osdTimer(new QTimer(this))
{
    alarmTimer->setObjectName(QStringLiteral("alarmTimer"));
    alarmTimer->setSingleShot(true);
    osdTimer->setObjectName(QStringLiteral("osdTimer"));
    osdTimer->setSingleShot(true);
    connect(alarmTimer, &QTimer::timeout, this, &TimerNotifier::slotAlarm);
    connect(osdTimer, &QTimer::timeout, this, &TimerNotifier::slotOsd);
}

TimerNotifier::~TimerNotifier()
{
    alarmTimer->stop();
    osdTimer->stop();
    if (OsdNotices *osd = OsdNotices::instance())
        osd->removeOsd(noticeId);
}

QVariantList TimerNotifier::parseTimerFile(QString fileName)
{
    return TimerFile::read(fileName);
}

bool TimerNotifier::isActive() const
{
    return alarmTimer->isActive() || osdTimer->isActive();
}

void TimerNotifier::start()
{
    const QVariantList values = parseTimerFile(timerFileName);
    const qint64 total = TimerFile::countdownMs(values);
    const qint64 lead = std::max<qint64>(0, TimerFile::leadMs(values));
    if (total < 1000)
        return;
    alarmLeft = total;
    startLeg(alarmTimer, alarmLeft);
    if (!values.at(TimerFile::NoticeOn).toBool())
        return;
    if (total > lead) {
        osdLeft = total - lead;
        startLeg(osdTimer, osdLeft);
    } else {
        showNotice(values, total);
    }
}

void TimerNotifier::stop()
{
    alarmTimer->stop();
    osdTimer->stop();
    alarmLeft = 0;
    osdLeft = 0;
    timerMode = -1;
    timerFileName.clear();
    if (OsdNotices *osd = OsdNotices::instance())
        osd->removeOsd(noticeId);
}

void TimerNotifier::slotOsd()
{
    if (osdLeft > 0) {
        startLeg(osdTimer, osdLeft);
        return;
    }
    const QVariantList values = parseTimerFile(timerFileName);
    const qint64 total = TimerFile::countdownMs(values);
    const qint64 lead = std::max<qint64>(0, TimerFile::leadMs(values));
    if (total >= 1000 && lead < total)
        showNotice(values, lead);
}

void TimerNotifier::slotAlarm()
{
    if (alarmLeft > 0) {
        startLeg(alarmTimer, alarmLeft);
        return;
    }
    const QVariantList values = parseTimerFile(timerFileName);
    if (values.at(TimerFile::SoundOn).toBool()) {
        if (!player) {
            player = AudioPlayer::create();
            connect(player.get(), &AudioPlayer::finished, this, &TimerNotifier::slotSoundFinished);
        }
        player->playFile(values.at(TimerFile::SoundFile).toString());
    }
    if (timerMode == 2)
        start();
}

void TimerNotifier::slotSoundFinished()
{
    if (player)
        player->clear();
}

void TimerNotifier::showNotice(const QVariantList &values, qint64 duration)
{
    OsdNotices *osd = OsdNotices::instance();
    // No lead before the alarm leaves the notice no time to show: none is shown, rather than
    // one the display would keep for good.
    if (!osd || duration <= 0)
        return;
    noticeId = osd->showTextWithResult(values.at(TimerFile::NoticeText).toString(),
                                       values.at(TimerFile::NoticePosition).toInt(),
                                       values.at(TimerFile::NoticeFontSize).toInt(),
                                       int(std::min(duration, longestLeg)), -1);
}
