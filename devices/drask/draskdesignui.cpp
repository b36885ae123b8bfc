#include "devices/drask/draskdesignui.h"

#include "devices/drask/draskkeys.h"
#include "framework/qmlview.h"
#include "framework/qtkeyhid.h"

#include <QVariant>

using DraskKeys::definitionBytes;
using DraskKeys::definitionNumber;

bool DraskDesignUI::profileReset(uchar profileNo)
{
    bool active = false;
    const QString refused = resetProfile(profileNo, &active);
    // The current profile's page reads it anew, whatever of the reset the mouse took.
    if (active)
        refreshProfileMenu();
    if (!refused.isEmpty())
        tell(refused);
    return refused.isEmpty();
}

QString DraskDesignUI::resetNotRead(const QString &profileName)
{
    return tr("%1 could not be read from the mouse, so it was not reset. Connect the mouse again and retry.")
        .arg(profileName);
}

QString DraskDesignUI::resetNotTaken(const QString &profileName)
{
    return profileName.isEmpty() ? tr("The mouse did not take the reset.")
                                 : tr("The mouse did not take the reset: %1 is not back to its defaults.").arg(profileName);
}

void DraskDesignUI::setMenuCurrentProfile(int index)
{
    DevicePageWindow::setMenuCurrentProfile(index);
    qmlView->call(QStringLiteral("menu2"), "setCurrentProfile", {index});
}

void DraskDesignUI::selectKey(int key)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p || !isPageKey(key))
        return;
    QStringList arguments;
    const QByteArray bytes = p->keyDefinition(key, &arguments);
    const DraskKeys::PageFunction shown = DraskKeys::pageFunction(
        bytes, arguments, pageFunctions(), MacroCategory, keyboardCategory(),
        [&p](int block) { return p->macroBlock(block); }, [&p](int block) { return p->macroRepeatCount(block); });
    const QVariantList args{shown.category, shown.index, shown.arguments};
    qmlView->call(QStringLiteral("pageKeyAssignments"), "setKeyDefinition", args);
    qmlView->call(QStringLiteral("pageMouseFunction"), "setKeyDefinition", args);
    sendLeftButtonCount();
}

bool DraskDesignUI::toldNotTaken(int failedBefore, const QString &text)
{
    return !tellUnlessTaken(failedWrites() == failedBefore, text);
}

bool DraskDesignUI::setKeyDefinition(int key, int category, int index, QVariantList arguments)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    // Keys outside the page's would reach the mouse's own keys.
    if (!p || !isPageKey(key))
        return false;
    const int failed = failedWrites();
    const int taken = takenWrites();
    const int unread = failedReads();
    bool result = true;
    if (category == 0) {
        p->resetKeyDefinition(quint8(key));
        selectKey(key);
    }
    if (const std::optional<uint> definition = DraskKeys::pageDefinition(pageFunctions(), category, index, key)) {
        if (*definition == DraskKeys::DownloadFunction) {
            result = p->setMacroKey(key, QStringLiteral("KelmDownload"), 0, 0);
        } else {
            QStringList texts;
            for (const QVariant &a : std::as_const(arguments))
                texts.append(a.toString());
            // What the mouse did not take is answered as failed.
            result = p->setKeyDefinition(quint8(key), definitionBytes(*definition), &texts) == definitionBytes(*definition);
        }
    }
    if (toldNotTaken(failed, tr("The mouse did not take the key; it keeps its function.")))
        result = false;
    // Written whole, but the read-back went unanswered: the mouse took the key as the page
    // shows it, and may be gone.
    else if (takenWrites() != taken && failedReads() != unread)
        tell(category == 0 ? tr("The mouse took the key's own function, then did not answer: it may no longer be connected.")
                           : tr("The mouse took the key's new function, then did not answer: it may no longer be connected."));
    sendLeftButtonCount();
    return result;
}

QString DraskDesignUI::setKeyboardKeys(int keyId, int modifiers, int key)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    const quint32 d = qtKeyToHidUsage(modifiers, key);
    if (!p || d == 0 || !isPageKey(keyId))
        return QString();
    const int failed = failedWrites();
    // The typed text goes with the key, which then reads back as typed.
    const QStringList typed{DraskKeys::keyCombinationText(d)};
    const QByteArray stored = p->setKeyDefinition(quint8(keyId), definitionBytes(d), &typed);
    toldNotTaken(failed, tr("The mouse did not take the key; it keeps its function."));
    return keyCombinationText(definitionNumber(stored));
}

QString DraskDesignUI::getKeyboardKeysString(int modifiers, int key)
{
    return keyCombinationText(qtKeyToHidUsage(modifiers, key));
}

QString DraskDesignUI::getMacroKeyString(int modifiers, int key)
{
    return macroKeyName(qtKeyToHidUsage(modifiers, key));
}

bool DraskDesignUI::setMacroKey(int key, QString macroFile, int mode, int arg1)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p || !isPageKey(key))
        return false;
    const int failed = failedWrites();
    bool result = p->setMacroKey(key, macroFile, mode, arg1);
    if (toldNotTaken(failed, tr("The mouse did not take the macro; the key keeps its function.")))
        result = false;
    // The page shows what the key holds again.
    if (!result)
        refreshProfileMenu();
    return result;
}

// --- DPI stages and colour ---

uint DraskDesignUI::getDPILevel()
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    return p ? p->dpiLevel() : 0;
}

void DraskDesignUI::setDPILevel(uint level)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p)
        return;
    const int failed = failedWrites();
    const int taken = takenWrites();
    const int unanswered = unansweredReads();
    const int asked = int(qMin<uint>(level, uint(p->dpiLevels() - 1)));
    p->setDpiLevel(asked);
    if (toldNotTaken(failed, tr("The mouse did not take the DPI setting; it keeps the one it had.")))
        return;
    // Sent, but the mouse gave no stage back: the page keeps the one it last reported.
    if (int(p->dpiLevel()) != asked)
        tell(tr("The mouse did not answer whether it took DPI stage %1; the page shows the stage it last reported.")
                 .arg(asked + 1));
    // Sent whole to a mouse that heard the read-back and gave no answer: the page shows the
    // stage sent, which it may or may not be on. A mouse gone before the read-back reached it
    // holds what it took, and nothing is said.
    else if (takenWrites() != taken && unansweredReads() != unanswered)
        tell(tr("The mouse did not answer whether it took DPI stage %1, so the stage it is on is not known.").arg(asked + 1));
}

uint DraskDesignUI::getDPILevelValue(uint level)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    return p && level < uint(p->dpiLevels()) ? p->dpiValue(int(level)) : 0;
}

void DraskDesignUI::setDPILevelValue(uint level, uint dpiValue)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p || level >= uint(p->dpiLevels()))
        return;
    const int failed = failedWrites();
    p->setDpiValue(int(level), dpiValue);
    toldNotTaken(failed, tr("The mouse did not take the DPI setting; it keeps the one it had."));
}

uint DraskDesignUI::getDPILevelValueX(uint level)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    return p && level < uint(p->dpiLevels()) ? p->dpiValueX(int(level)) : 0;
}

uint DraskDesignUI::getDPILevelValueY(uint level)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    return p && level < uint(p->dpiLevels()) ? p->dpiValueY(int(level)) : 0;
}

void DraskDesignUI::setDPILevelValue2(uint level, uint dpiValueX, uint dpiValueY)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p || level >= uint(p->dpiLevels()))
        return;
    const int failed = failedWrites();
    p->setDpiValueXY(int(level), dpiValueX, dpiValueY);
    toldNotTaken(failed, tr("The mouse did not take the DPI setting; it keeps the one it had."));
}

void DraskDesignUI::setLedColor(int r, int g, int b)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p)
        return;
    QByteArray rgb(3, '\0');
    rgb[0] = char(r & 0xFF);
    rgb[1] = char(g & 0xFF);
    rgb[2] = char(b & 0xFF);
    const int failed = failedWrites();
    const bool answered = p->setLedColor(rgb);
    // The sliders show the colour the mouse kept.
    if (!tellUnlessTaken(failedWrites() == failed && p->ledColor() == rgb,
                         tr("The mouse did not take the colour; it keeps the one it had.")))
        return;
    tell(answered ? tr("The mouse shows the new colour.")
                  : tr("The mouse took the new colour, then did not answer: it may no longer be connected."));
}

uint DraskDesignUI::getLedColor()
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (!p)
        return 0;
    const QByteArray c = p->ledColor();
    if (c.size() < 3)
        return 0;
    return (uint(quint8(c.at(0))) << 16) | (uint(quint8(c.at(1))) << 8) | uint(quint8(c.at(2)));
}

// --- sensor ---

void DraskDesignUI::setLiftOffSetting(uint level)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (p && DraskProfileSettings::liftOffCode(int(qMin<uint>(level, 255))) >= 0)
        tellUnlessTaken(p->settings().setLiftOffSetting(int(level)),
                        tr("The mouse did not take the lift-off distance; it keeps the one it had."));
}

void DraskDesignUI::setLiftOffSettingEnabled(bool on)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (p)
        tellUnlessTaken(p->settings().setLiftOffSettingEnabled(on),
                        on ? tr("The mouse did not switch the lift-off distance on; it keeps the one it had.")
                           : tr("The mouse did not switch the lift-off distance off; it keeps the one it had."));
}

void DraskDesignUI::setStraightPathCorrection(uint level)
{
    const std::unique_ptr<DraskDesignProfile> p = designProfile();
    if (p && DraskProfileSettings::straightPathCode(int(qMin<uint>(level, 255))) >= 0)
        tellUnlessTaken(p->settings().setStraightPathCorrection(int(level)),
                        tr("The mouse did not take the straight-path correction; it keeps the one it had."));
}
