#include "sim/cm108b/simosconf.h"

#include <QtEndian>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstring>

namespace {

enum class ConfRuleKind { Switch, Number, Slider, Distance, Angle, Loudness, ShiftQuery, Features };

struct PropertyRule
{
    const char *name;
    int direction;
    ConfRuleKind kind;
    bool readOnly;
};

constexpr PropertyRule rules[] = {
    {"Enable_MICECHO", ConfLibCapture, ConfRuleKind::Switch, false},
    {"Enable_MAGICVOICE", ConfLibCapture, ConfRuleKind::Switch, false},
    {"MICECHO_Level", ConfLibCapture, ConfRuleKind::Number, false},
    {"MagicVoice_Selection", ConfLibCapture, ConfRuleKind::Number, false},
    {"Enable_KEYSHIFT_GFX", ConfLibRender, ConfRuleKind::Switch, false},
    {"KEYSHIFT_LEVEL", ConfLibRender, ConfRuleKind::Number, false},
    {"Enable_VOCALCANCEL_GFX", ConfLibRender, ConfRuleKind::Switch, false},
    {"VOCALCANCEL_LEVEL", ConfLibRender, ConfRuleKind::Number, false},
    {"Enable_SS_LFX", ConfLibRender, ConfRuleKind::Switch, false},
    {"Enable_SURRMAX_FOR_HPSPK", ConfLibRender, ConfRuleKind::Switch, false},
    {"Enable_EQ_GFX", ConfLibRender, ConfRuleKind::Switch, false},
    {"Enable_RFX_GFX", ConfLibRender, ConfRuleKind::Switch, false},
    {"RFX_ENVIRONMENT", ConfLibRender, ConfRuleKind::Number, false},
    {"RFX_ROOMSIZE", ConfLibRender, ConfRuleKind::Number, false},
    {"VolumeScalarControl", ConfLibRender, ConfRuleKind::Loudness, false},
    {"GetSpeakerShiftVolumeLevel", ConfLibRender, ConfRuleKind::ShiftQuery, true},
    {"GetSpeakerShiftDistanceByDB", ConfLibRender, ConfRuleKind::ShiftQuery, true},
    {"GetSupportFeature", -1, ConfRuleKind::Features, true},
};

const char *const speakerNames[] = {"LF", "C", "RF", "RS", "RB", "LB", "LS", "LFE"};
constexpr int sliderLimit = 24;
constexpr int minDistance = 0;
constexpr int maxDistance = 100;
constexpr int shiftQueryTag = 28;
constexpr int nearest = 19;
constexpr int farthest = 50;

std::optional<PropertyRule> ruleOf(const QString &name)
{
    for (const PropertyRule &r : rules) {
        if (name == QLatin1String(r.name))
            return r;
    }
    for (int band = 1; band <= 10; ++band) {
        if (name == QStringLiteral("EQ_Slider%1").arg(band))
            return PropertyRule{"EQ_Slider", ConfLibRender, ConfRuleKind::Slider, false};
    }
    for (const char *s : speakerNames) {
        if (name == QStringLiteral("SS_%1_DIST").arg(QLatin1String(s)))
            return PropertyRule{"SS_DIST", ConfLibRender, ConfRuleKind::Distance, false};
        if (name == QStringLiteral("SS_%1_ANGLE").arg(QLatin1String(s)))
            return PropertyRule{"SS_ANGLE", ConfLibRender, ConfRuleKind::Angle, false};
    }
    return std::nullopt;
}

bool sameDevice(const ConfLibDevice &a, const ConfLibDevice &b)
{
    return a.id == b.id && a.type == b.type && a.value == b.value && a.flag == b.flag;
}

int32_t wordAt(const void *buffer, int index)
{
    int32_t v = 0;
    std::memcpy(&v, static_cast<const char *>(buffer) + 4 * index, 4);
    return v;
}

void putText(void *buffer, const QString &text)
{
    auto *out = static_cast<char16_t *>(buffer);
    const int units = std::min<int>(int(text.size()), SimOsConfDriver::bufferSize / 2 - 1);
    for (int i = 0; i < units; ++i)
        out[i] = text.at(i).unicode();
    out[units] = 0;
}

} // namespace

SimOsConfDriver &SimOsConfDriver::instance()
{
    static SimOsConfDriver driver;
    return driver;
}

OsConfDriver *kelm_simulated_osconf_driver()
{
    return &SimOsConfDriver::instance();
}

SimOsConfDriver::SimOsConfDriver()
{
    reset();
    // A headset only when the run asks for simulated devices, by name or by the CM108B
    // headset's product id: the program never offers a user a simulated headset.
    const QByteArray simulated = qgetenv("KELM_SIMULATE").toLower();
    if (!simulated.contains("cm108b") && !simulated.contains("b4fa")) {
        render.clear();
        capture.clear();
    } else {
        keepState(QStringLiteral("cm108b"));
    }
}

SimOsConfDriver::~SimOsConfDriver()
{
    flushState();
}

SimMemory SimOsConfDriver::state() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    SimMemory m;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m[QStringLiteral("value:") + it.key()] = simMemoryNumber(it.value());
    for (int c = 0; c < 2; ++c) {
        QByteArray bytes(sizeof(float), '\0');
        std::memcpy(bytes.data(), &channelLoudness[c], sizeof(float));
        m[QStringLiteral("loudness%1").arg(c)] = bytes;
    }
    return m;
}

void SimOsConfDriver::keepState(const QString &name)
{
    const auto snapshot = [this] { return state(); };
    auto k = std::make_unique<SimStateKeeper>(name, snapshot);
    if (const std::optional<SimMemory> memory = k->load()) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        QMap<QString, int> taken;
        float loud[2] = {1.0f, 1.0f};
        bool fits = true;
        for (auto it = memory->cbegin(); fits && it != memory->cend(); ++it) {
            if (it.key().startsWith(QLatin1String("value:")) && it->size() == 4) {
                taken.insert(it.key().mid(6), qint32(qFromLittleEndian<quint32>(it->constData())));
            } else if ((it.key() == QLatin1String("loudness0") || it.key() == QLatin1String("loudness1"))
                       && it->size() == int(sizeof(float))) {
                float v = 0;
                std::memcpy(&v, it->constData(), sizeof v);
                fits = v >= 0.0f && v <= 1.0f;
                loud[it.key().endsWith(QLatin1Char('1')) ? 1 : 0] = v;
            } else {
                fits = false;
            }
        }
        if (fits) {
            values = taken;
            channelLoudness[0] = loud[0];
            channelLoudness[1] = loud[1];
        } else {
            k->refused();
        }
    }
    keeper = std::move(k);
}

void SimOsConfDriver::flushState()
{
    if (keeper)
        keeper->flush();
}

void SimOsConfDriver::reset()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    render = {{1, 1, 0, 1}};
    capture = {{2, 2, 0, 1}};
    values.clear();
    overrides.clear();
    channelLoudness[0] = channelLoudness[1] = 1.0f;
    log.clear();
    protocolErrors.clear();
    refusal = nullptr;
    featureText = QStringLiteral("1,0,0,0,1,0,1");
    initResult = 0;
    createListResult = 0;
    initCount = uninitCount = 0;
    listBuilt = false;
    routine = nullptr;
}

void SimOsConfDriver::setDevices(int direction, const std::vector<ConfLibDevice> &devices)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    (direction == ConfLibCapture ? capture : render) = devices;
}

void SimOsConfDriver::setAnswerOverride(const QString &name, const QString &text)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    overrides.insert(name, text);
}

QString SimOsConfDriver::key(const ConfLibDevice &device, const QString &name)
{
    return QStringLiteral("%1/%2/%3/%4/").arg(device.id).arg(device.type).arg(device.value).arg(device.flag) + name;
}

int SimOsConfDriver::value(const ConfLibDevice &device, const QString &name) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return values.value(key(device, name), 0);
}

void SimOsConfDriver::setValue(const ConfLibDevice &device, const QString &name, int v)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    values.insert(key(device, name), v);
}

float SimOsConfDriver::loudness(int channel) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return channel == 0 || channel == 1 ? channelLoudness[channel] : 0.0f;
}

void SimOsConfDriver::setLoudness(int channel, float v)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (channel == 0 || channel == 1)
        channelLoudness[channel] = v;
}

int SimOsConfDriver::volumeAtDistance(int distance)
{
    // 0 dB at the nearest place, 20 dB down at the farthest.
    const int d = std::clamp(distance, nearest, farthest);
    return -((d - nearest) * 20 / (farthest - nearest));
}

std::vector<SimOsConfDriver::Call> SimOsConfDriver::calls() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return log;
}

std::vector<SimOsConfDriver::Call> SimOsConfDriver::calls(const QString &name) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::vector<Call> out;
    for (const Call &c : log) {
        if (c.name == name)
            out.push_back(c);
    }
    return out;
}

void SimOsConfDriver::clearCalls()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    log.clear();
}

QStringList SimOsConfDriver::errors() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return protocolErrors;
}

void SimOsConfDriver::clearErrors()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    protocolErrors.clear();
}

void SimOsConfDriver::error(const QString &text)
{
    protocolErrors.append(text);
}

int SimOsConfDriver::init()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    ++initCount;
    if (initResult != 0)
        --initCount;
    return initResult;
}

int SimOsConfDriver::uninit()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    // A failed init is also followed by an uninit; only the ones after a good init count.
    if (initCount > uninitCount)
        ++uninitCount;
    return 0;
}

int SimOsConfDriver::createDeviceList()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!isInitialised()) {
        error(QStringLiteral("CreateDeviceList before ConfLibInit"));
        return 1;
    }
    listBuilt = createListResult == 0;
    return createListResult;
}

int SimOsConfDriver::deviceCount(int direction, int *count)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!listBuilt || !count || (direction != ConfLibRender && direction != ConfLibCapture)) {
        error(QStringLiteral("GetDeviceCount without a device list, count or direction %1").arg(direction));
        return 1;
    }
    *count = int((direction == ConfLibCapture ? capture : render).size());
    return 0;
}

int SimOsConfDriver::deviceById(int direction, int index, ConfLibDevice *device)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const std::vector<ConfLibDevice> &list = direction == ConfLibCapture ? capture : render;
    if (!listBuilt || !device || index < 0 || index >= int(list.size())) {
        error(QStringLiteral("GetDeviceById %1 index %2 out of the list").arg(direction).arg(index));
        return 1;
    }
    *device = list.at(size_t(index));
    return 0;
}

int SimOsConfDriver::registerCallback(ConfLibNotify r, int flags)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (flags != 0) {
        error(QStringLiteral("RegisterCallbackFunction with flags %1").arg(flags));
        return 1;
    }
    routine = r;
    return 0;
}

int SimOsConfDriver::propertyControl(ConfLibDevice device, const char16_t *name, void **output, void **input, int set)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    Call call{device, name ? QString::fromUtf16(name) : QString(), set == 1, {}, input != nullptr, {}, false};
    if (output && output[0])
        call.value = QByteArray(static_cast<const char *>(output[0]), 8);
    if (input && input[0])
        call.input = QByteArray(static_cast<const char *>(input[0]), 8);
    int result = 1;
    if (refusal && refusal(call))
        result = 1;
    else
        result = answer(device, call.name, output, input, set, call);
    call.ok = result == 0;
    if (call.ok && set == 1 && keeper)
        keeper->changed();
    log.push_back(call);
    return result;
}

int SimOsConfDriver::answer(const ConfLibDevice &device, const QString &name, void **output, void **input, int set,
                            Call &call)
{
    (void)call;
    if (!isInitialised()) {
        error(QStringLiteral("PropertyControl %1 before ConfLibInit").arg(name));
        return 1;
    }
    const std::optional<PropertyRule> rule = ruleOf(name);
    if (!rule) {
        error(QStringLiteral("unknown property %1").arg(name));
        return 1;
    }
    if (set != 0 && set != 1) {
        error(QStringLiteral("PropertyControl %1 with set %2").arg(name).arg(set));
        return 1;
    }
    if (!output || !output[0]) {
        error(QStringLiteral("PropertyControl %1 without an output buffer").arg(name));
        return 1;
    }
    if (input && input != output + 1) {
        error(QStringLiteral("PropertyControl %1: the input list is not the output list's second buffer").arg(name));
        return 1;
    }
    const std::vector<ConfLibDevice> *list = rule->direction == ConfLibCapture ? &capture : &render;
    bool known = false;
    if (rule->direction < 0) {
        for (const ConfLibDevice &d : render)
            known = known || sameDevice(d, device);
        for (const ConfLibDevice &d : capture)
            known = known || sameDevice(d, device);
    } else {
        for (const ConfLibDevice &d : *list)
            known = known || sameDevice(d, device);
    }
    if (!known) {
        error(QStringLiteral("%1 for device %2/%3, not a %4 device of the list")
                  .arg(name)
                  .arg(device.id)
                  .arg(device.type)
                  .arg(rule->direction == ConfLibCapture ? QStringLiteral("recording") : QStringLiteral("playback")));
        return 1;
    }
    if (set == 1 && rule->readOnly) {
        error(QStringLiteral("%1 cannot be set").arg(name));
        return 1;
    }
    const bool needsInput = rule->kind == ConfRuleKind::Loudness || rule->kind == ConfRuleKind::ShiftQuery;
    if (needsInput != (input != nullptr)) {
        error(QStringLiteral("%1 %2 an input buffer").arg(name, needsInput ? QStringLiteral("needs") : QStringLiteral("takes no")));
        return 1;
    }

    if (rule->kind == ConfRuleKind::Loudness) {
        const int channel = wordAt(input[0], 0);
        if (channel != 0 && channel != 1) {
            error(QStringLiteral("VolumeScalarControl for channel %1").arg(channel));
            return 1;
        }
        if (set == 1) {
            float v = 0;
            std::memcpy(&v, output[0], sizeof v);
            if (!(v >= 0.0f && v <= 1.0f)) {
                error(QStringLiteral("VolumeScalarControl value %1 outside 0..1").arg(double(v)));
                return 1;
            }
            channelLoudness[channel] = v;
        } else {
            putText(output[0], overrides.value(name, QString::number(double(channelLoudness[channel]), 'g', 9)));
        }
        return 0;
    }
    if (rule->kind == ConfRuleKind::ShiftQuery) {
        if (wordAt(input[0], 0) != shiftQueryTag) {
            error(QStringLiteral("%1 with the record tag %2").arg(name).arg(wordAt(input[0], 0)));
            return 1;
        }
        const int asked = wordAt(input[0], 1);
        int result = 0;
        if (name == QLatin1String("GetSpeakerShiftVolumeLevel")) {
            result = volumeAtDistance(asked);
        } else {
            result = farthest;
            for (int d = nearest; d <= farthest; ++d) {
                if (volumeAtDistance(d) <= asked) {
                    result = d;
                    break;
                }
            }
        }
        putText(output[0], overrides.value(name, QString::number(result)));
        return 0;
    }
    if (rule->kind == ConfRuleKind::Features) {
        if (device.type <= 0) {
            error(QStringLiteral("GetSupportFeature for a device of type %1").arg(device.type));
            return 1;
        }
        putText(output[0], overrides.value(name, featureText));
        return 0;
    }

    if (set == 0) {
        putText(output[0], overrides.value(name, QString::number(values.value(key(device, name), 0))));
        return 0;
    }
    const int v = wordAt(output[0], 0);
    bool inRange = true;
    switch (rule->kind) {
    case ConfRuleKind::Switch: inRange = v == 0 || v == 1; break;
    case ConfRuleKind::Slider: inRange = v >= -sliderLimit && v <= sliderLimit; break;
    case ConfRuleKind::Distance: inRange = v >= minDistance && v <= maxDistance; break;
    case ConfRuleKind::Angle: inRange = v >= -180 && v <= 180; break;
    default: break;
    }
    if (!inRange) {
        error(QStringLiteral("%1 value %2 out of range").arg(name).arg(v));
        return 1;
    }
    values.insert(key(device, name), v);
    return 0;
}
