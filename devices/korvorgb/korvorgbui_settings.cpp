// Profile, pointer, sensor and lighting slots of the Korvo R7 RGB window.
#include "devices/korvorgb/korvorgbui.h"

#include "devices/korvorgb/korvorgb.h"
#include "devices/korvorgb/korvorgbprofile.h"

#include <QSettings>

namespace {

namespace C = KorvoRGBCommands;

QVariantList toList(const quint8 *bytes, int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(int(bytes[i]));
    return list;
}

} // namespace

// --- profiles ---

std::unique_ptr<PageProfile> KorvoRGBUI::pageProfile(int profileNo) const
{
    return PageProfileOf<KorvoRGBProfile, &KorvoRGBProfile::isDefaultKey>::of(profileNo < 0 ? currentProfile()
                                                                                              : profileAt(profileNo));
}

int KorvoRGBUI::pageKeyCount() const
{
    return KorvoRGB::KeyCount;
}

std::unique_ptr<PointerProfile> KorvoRGBUI::pointerProfile() const
{
    return PointerProfileOf<KorvoRGBProfile>::of(currentProfile());
}

int KorvoRGBUI::currentProfileNumber() const
{
    KorvoRGB *d = korvo();
    return d ? int(d->currentProfileIndex()) : -1;
}

bool KorvoRGBUI::importProfileFile(int profileNo, const QString &path)
{
    KorvoRGBProfile *p = profileAt(profileNo);
    const Mark start = mark();
    // Every write taken, but a read of the load (a lighting block before its write, or a read
    // back) cut by the mouse going: not known to be loaded.
    return p && takenOrTold(p->importFromFile(path), start, QString());
}

bool KorvoRGBUI::exportProfileFile(int profileNo, const QString &path)
{
    KorvoRGBProfile *p = profileAt(profileNo);
    return p && p->exportToFile(path);
}

QString KorvoRGBUI::exportRefusal(int profileNo)
{
    KorvoRGBProfile *p = profileAt(profileNo);
    return p && !p->readForFile() ? mouseNotReadForExport() : QString();
}

void KorvoRGBUI::applyProfile() {}

void KorvoRGBUI::setCurrentProfile(int profileNo)
{
    KorvoRGB *d = korvo();
    if (d && profileNo >= 0)
        d->switchProfile(quint8(profileNo));
}

bool KorvoRGBUI::profileReset(uchar profileNo)
{
    KorvoRGBProfile *p = profileAt(profileNo);
    if (!p)
        return false;
    const bool taken = p->reset();
    if (p->isCurrent())
        refreshProfileMenu();
    if (!taken)
        tell(tr("The mouse did not take the reset: %1 is not back to its defaults.").arg(p->name()));
    return taken;
}

// --- pointer and sensor, all on the current profile ---

uint KorvoRGBUI::getDPILevel()
{
    KorvoRGBProfile *p = currentProfile();
    const Mark start = mark();
    const uint stage = p ? uint(p->getDPILevel()) : 0;
    tellIfGone(start);
    return stage;
}

void KorvoRGBUI::setDPILevel(uint level)
{
    if (KorvoRGBProfile *p = currentProfile()) {
        const Mark start = mark();
        takenOrTold(p->setDPILevel(level), start, tr("The mouse did not take the DPI stage; it keeps the one it had."));
    }
}

uint KorvoRGBUI::getDPILevelValue(uint level)
{
    KorvoRGBProfile *p = currentProfile();
    const Mark start = mark();
    const uint value = p ? uint(p->dpiLevelValue(level)) : 0;
    tellIfGone(start);
    return value;
}

void KorvoRGBUI::setDPILevelValue(uint level, uint dpiValue)
{
    if (KorvoRGBProfile *p = currentProfile()) {
        const Mark start = mark();
        takenOrTold(p->setDPILevelValue(level, int(dpiValue)), start,
                    tr("The mouse did not take the DPI setting; it keeps the one it had."));
    }
}

// --- lighting of the current profile ---

QVariantList KorvoRGBUI::getLedModel()
{
    KorvoRGBProfile *p = currentProfile();
    quint8 model[C::LedModelSize] = {};
    const Mark start = mark();
    if (p)
        p->getLedModel(model);
    tellIfGone(start);
    return toList(model, C::LedModelSize);
}

KorvoRGBUI::Mark KorvoRGBUI::mark() const
{
    KorvoRGB *d = korvo();
    return {d ? d->unansweredReads() : 0, toldCount};
}

bool KorvoRGBUI::takenOrTold(bool taken, const Mark &start, const QString &refused)
{
    const bool whole = taken && mark().unanswered == start.unanswered;
    if (!taken && !refused.isEmpty())
        tellUnlessTaken(false, refused);
    else if (taken && !whole)
        taken = !tellGoneUnanswered();
    lastChangeTold = toldCount != start.told;
    return taken;
}

void KorvoRGBUI::tellIfGone(const Mark &start)
{
    if (mark().unanswered != start.unanswered && !lastChangeTold && toldCount == start.told)
        lastChangeTold = tellGoneUnanswered();
}

bool KorvoRGBUI::lightingTaken(bool taken, const Mark &start)
{
    return takenOrTold(taken, start,
                       tr("The mouse did not take the lighting change; the lighting stays as the mouse has it."));
}

bool KorvoRGBUI::setLedModel(uchar effect, uchar light, uchar speed, uchar direction)
{
    KorvoRGBProfile *p = currentProfile();
    const Mark start = mark();
    return p
           && lightingTaken(
               p->setLedModel(quint32(effect) | quint32(light) << 8 | quint32(speed) << 16 | quint32(direction) << 24),
               start);
}

QVariantList KorvoRGBUI::getLedColor(uchar led_index)
{
    KorvoRGBProfile *p = currentProfile();
    quint8 colour[3] = {};
    const Mark start = mark();
    // Outside 1..13 there is no LED: black.
    if (p && C::colourOffset(led_index) >= 0)
        p->getLedColor(led_index, colour);
    tellIfGone(start);
    return toList(colour, 3);
}

bool KorvoRGBUI::setLedColor(uchar led_index, uchar r, uchar g, uchar b)
{
    KorvoRGBProfile *p = currentProfile();
    const Mark start = mark();
    return p && lightingTaken(p->setLedColor(led_index, quint32(r) | quint32(g) << 8 | quint32(b) << 16), start);
}

QVariantList KorvoRGBUI::getLedColorSequence()
{
    KorvoRGBProfile *p = currentProfile();
    quint8 colours[C::ColoursSize] = {};
    const Mark start = mark();
    if (p)
        p->getLedColorSequence(colours);
    tellIfGone(start);
    return toList(colours, C::ColoursSize);
}

void KorvoRGBUI::setLedColorByDefaultSequence()
{
    if (KorvoRGBProfile *p = currentProfile()) {
        const Mark start = mark();
        lightingTaken(p->setLedColorByDefaultSequence(true), start);
    }
}

bool KorvoRGBUI::setCustomLedColor()
{
    // The remembered colours go back to the mouse.
    KorvoRGBProfile *p = currentProfile();
    const Mark start = mark();
    return p && lightingTaken(p->setLedColorByDefaultSequence(false), start);
}

void KorvoRGBUI::setLedColorByDefaultGlory()
{
    setLedColorByDefaultSequence();
}

void KorvoRGBUI::setLedColorByDefaultZaruze()
{
    if (KorvoRGBProfile *p = currentProfile()) {
        const Mark start = mark();
        lightingTaken(p->setLedColorByDefaultZaruze(true), start);
    }
}

void KorvoRGBUI::setLedColorByDefaultDoubleRainbow()
{
    setLedColorByDefaultSequence();
}

void KorvoRGBUI::setLedColorByDefaultAurora()
{
    if (KorvoRGBProfile *p = currentProfile()) {
        const Mark start = mark();
        lightingTaken(p->setLedColorByDefaultAurora(true), start);
    }
}

void KorvoRGBUI::setLogoMode(uchar logoMode)
{
    if (KorvoRGBProfile *p = currentProfile()) {
        const Mark start = mark();
        takenOrTold(p->setLogoMode(logoMode), start, tr("The mouse did not take the logo setting; it keeps the one it had."));
    }
}

uchar KorvoRGBUI::getLogoMode()
{
    KorvoRGBProfile *p = currentProfile();
    if (!p)
        return 0;
    quint8 bytes[C::LogoSize] = {};
    const Mark start = mark();
    p->getLogoMode(bytes);
    tellIfGone(start);
    switch (bytes[0]) {
    case 0: return 0;
    case 1:
        if (bytes[1] == 0x05 && bytes[2] == 0x03)
            return 1;
        if (bytes[1] == 0x0A && bytes[2] == 0x03)
            return 2;
        return bytes[1];
    case 2: return 3;
    default: return bytes[0];
    }
}

bool KorvoRGBUI::getIsUsingCustomizedColor()
{
    KorvoRGBProfile *p = currentProfile();
    return p && p->isUsingCustomizedColor();
}

void KorvoRGBUI::setIsUsingCustomizedColor(bool bIsUsingCustomizedColor)
{
    if (KorvoRGBProfile *p = currentProfile())
        p->setIsUsingCustomizedColor(bIsUsingCustomizedColor);
}

uint KorvoRGBUI::getMeasurementScaleCurrentIndex()
{
    return measurementScaleIndex();
}

void KorvoRGBUI::setMeasurementScaleCurrentIndex(uint index)
{
    setMeasurementScaleIndex(index);
}
