#include "tests/kit/rememberwalk.h"

#include "tests/kit/pagedriver.h"
#include "tests/kit/pagewalk.h"

#include "sim/drask/simdrask.h"
#include "sim/korvoq7/simkorvoq7.h"
#include "sim/korvorgb/simkorvorgb.h"
#include "sim/quarillite/simquarillite.h"
#include "sim/quarilrgb/simquarilrgb.h"
#include "sim/tolm/simtolm.h"
#include "sim/vellinlite/simvellinlite.h"

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace RememberWalk {

namespace {

QString typeName(const QObject *object)
{
    return PageWalk::typeOf(object);
}

const QRegularExpression &stageName()
{
    static const QRegularExpression name(QStringLiteral("^btnDpiLevel\\d+$"));
    return name;
}

// Where the user moves between pages and profiles; these are walked by the caller.
bool isNavigation(const QQuickItem *item)
{
    static const QRegularExpression profile(QStringLiteral("^btnProfile\\d+$"));
    const QString type = typeName(item);
    return type.contains(QLatin1String("TabButton")) || type.contains(QLatin1String("TabBar"))
           || profile.match(item->objectName()).hasMatch() || item->objectName() == QLatin1String("tabs");
}

// A thing the user drags to a place of its own: a speaker or the listener on the headset's
// field, when its mouse area takes drags.
bool isDraggable(const QQuickItem *item)
{
    static const QRegularExpression name(QStringLiteral("^vs(Speaker\\d+|Head)$"));
    if (!name.match(item->objectName()).hasMatch())
        return false;
    for (const QQuickItem *child : item->childItems()) {
        // A mouse area's own "enabled", which hides the item's.
        if (child->inherits("QQuickMouseArea") && child->property("enabled").toBool())
            return true;
    }
    return false;
}

QString kindOf(const QQuickItem *item)
{
    const QString type = typeName(item);
    if (stageName().match(item->objectName()).hasMatch())
        return QStringLiteral("stage");
    if (isDraggable(item))
        return QStringLiteral("place");
    if (type == QLatin1String("PlainCheckBox"))
        return QStringLiteral("switch");
    if (type == QLatin1String("PlainComboBox") || item->inherits("QQuickComboBox"))
        return QStringLiteral("list");
    if (item->inherits("QQuickAbstractButton"))
        return item->property("checkable").toBool() ? QStringLiteral("switch") : QString();
    if (item->inherits("QQuickSlider"))
        return QStringLiteral("slider");
    if (item->inherits("QQuickSpinBox"))
        return QStringLiteral("spin box");
    if (item->inherits("QQuickTextField") || item->inherits("QQuickTextArea"))
        return item->property("readOnly").toBool() ? QString() : QStringLiteral("text");
    return QString();
}

// A control the user takes as one thing; what lies inside it is its own.
bool isControlItem(const QQuickItem *item)
{
    return !kindOf(item).isEmpty() || item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox")
           || item->inherits("QQuickSpinBox") || item->inherits("QQuickSlider") || item->inherits("QQuickTextInput")
           || item->inherits("QQuickTextEdit") || typeName(item).startsWith(QLatin1String("Plain"));
}

QString step(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    const QQuickItem *parent = item->parentItem();
    const int index = parent ? int(parent->childItems().indexOf(const_cast<QQuickItem *>(item))) : 0;
    return QStringLiteral("%1[%2]").arg(typeName(item)).arg(index);
}

QString keyOf(const QQuickItem *item, const QQuickItem *page)
{
    QStringList steps;
    for (const QQuickItem *at = item; at && at != page; at = at->parentItem())
        steps.prepend(step(at));
    return steps.join(QLatin1Char('/'));
}

void collect(QQuickItem *item, QQuickItem *page, QList<Control> &found)
{
    if (!item->isVisible() || item->opacity() == 0 || !item->isEnabled() || isNavigation(item))
        return;
    const QString kind = kindOf(item);
    if (!kind.isEmpty() && item->width() > 0 && item->height() > 0) {
        // A list with one entry, or a radio button that is on, has nothing else to give.
        const bool single = kind == QLatin1String("list") && item->property("count").toInt() < 2;
        const bool chosenRadio = kind == QLatin1String("switch") && item->property("autoExclusive").toBool()
                                 && item->property("checked").toBool();
        if (!single && !chosenRadio)
            found << Control{keyOf(item, page), kind, item};
    }
    if (isControlItem(item))
        return;
    for (QQuickItem *child : item->childItems())
        collect(child, page, found);
}

// Brings the item into sight in the flickables around it, as the mouse wheel would.
void scrollTo(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (!up->inherits("QQuickFlickable"))
            continue;
        QQuickItem *content = up->property("contentItem").value<QQuickItem *>();
        if (!content)
            continue;
        const QRectF r = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        const qreal y = up->property("contentY").toReal();
        const qreal x = up->property("contentX").toReal();
        if (r.top() < y || r.bottom() > y + up->height())
            up->setProperty("contentY", std::max<qreal>(0, r.center().y() - up->height() / 2));
        if (r.left() < x || r.right() > x + up->width())
            up->setProperty("contentX", std::max<qreal>(0, r.center().x() - up->width() / 2));
    }
}

QPoint at(QQuickItem *item, qreal fx = 0.5, qreal fy = 0.5)
{
    return item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint();
}

// The view may go while the input is handled (the device went and its window with it): the
// steps after it then do nothing.
using View = QPointer<QQuickWidget>;

void settle(const View &view)
{
    QCoreApplication::processEvents();
    if (view)
        view->grabFramebuffer();
    QTest::qWait(20);
}

// Keys reach the window the user works in, as it has the focus.
void focus(const View &view)
{
    if (!view || (view->window()->isActiveWindow() && view->hasFocus()))
        return;
    view->window()->activateWindow();
    view->setFocus(Qt::MouseFocusReason);
    (void)QTest::qWaitFor([&] { return !view || view->window()->isActiveWindow(); }, 1000);
}

void clickOn(const View &view, QQuickItem *target, qreal fx = 0.5, qreal fy = 0.5)
{
    const QPointer<QQuickItem> item(target);
    focus(view);
    if (!view || !item)
        return;
    scrollTo(item);
    settle(view);
    if (!view || !item)
        return;
    QTest::mouseClick(view, Qt::LeftButton, {}, at(item, fx, fy));
    settle(view);
}

void keys(const View &view, std::initializer_list<Qt::Key> names)
{
    for (Qt::Key key : names) {
        if (view)
            QTest::keyClick(view, key);
    }
    settle(view);
}

// Selects what the field holds and types the text over it, then Enter.
void typeInto(const View &view, QQuickItem *field, const QString &text)
{
    clickOn(view, field);
    if (!view)
        return;
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(view, text);
    QTest::keyClick(view, Qt::Key_Return);
    settle(view);
}

// A list opened with a click, walked to the entry with the arrow keys and taken with Return.
void chooseEntry(const View &view, QQuickItem *target, int index)
{
    const QPointer<QQuickItem> list(target);
    const int from = list->property("currentIndex").toInt();
    clickOn(view, list);
    if (!view || !list)
        return;
    auto *popup = list->property("popup").value<QObject *>();
    if (popup)
        (void)QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 2000);
    const int steps = from < 0 ? index + 1 : index - from;
    for (int i = 0; i < std::abs(steps) && view; ++i)
        QTest::keyClick(view, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    keys(view, {Qt::Key_Return});
    if (view && list && popup && popup->property("opened").toBool())
        keys(view, {Qt::Key_Escape});
}

// A click on the slider's track where the value lies.
void slideTo(const View &view, QQuickItem *slider, qreal position)
{
    const bool vertical = slider->property("orientation").toInt() == Qt::Vertical;
    const qreal left = slider->property("leftPadding").toReal();
    const qreal top = slider->property("topPadding").toReal();
    const qreal width = slider->property("availableWidth").toReal();
    const qreal height = slider->property("availableHeight").toReal();
    const qreal fx = vertical ? 0.5 : (left + position * width) / slider->width();
    const qreal fy = vertical ? (top + (1 - position) * height) / slider->height() : 0.5;
    clickOn(view, slider, fx, fy);
}

QString numberText(QQuickItem *box, int value)
{
    QString text;
    const QJSValue textFromValue = box->property("textFromValue").value<QJSValue>();
    if (textFromValue.isCallable())
        text = QJSValue(textFromValue).call({value, QJSValue()}).toString();
    return text.isEmpty() ? QString::number(value) : text;
}

} // namespace

QList<Control> controlsOf(QQuickItem *page)
{
    QList<Control> found;
    if (page)
        collect(page, page, found);
    return found;
}

QVariant valueOf(QQuickItem *item)
{
    if (!item)
        return {};
    const QString kind = kindOf(item);
    if (kind == QLatin1String("stage"))
        return item->property("highlighted");
    if (kind == QLatin1String("switch"))
        return item->property("checked");
    if (kind == QLatin1String("list"))
        return item->property("currentIndex");
    if (kind == QLatin1String("slider"))
        return std::round(item->property("value").toReal() * 1000) / 1000;
    if (kind == QLatin1String("spin box"))
        return item->property("value");
    if (kind == QLatin1String("text"))
        return item->property("text");
    if (kind == QLatin1String("place"))
        return QStringLiteral("%1,%2").arg(qRound(item->x())).arg(qRound(item->y()));
    return {};
}

QString change(QQuickWidget *widget, const Control &control)
{
    const View view(widget);
    QQuickItem *item = control.item;
    if (!item)
        return QStringLiteral("gone before it was set");
    const QVariant before = valueOf(item);
    if (control.kind == QLatin1String("switch") || control.kind == QLatin1String("stage")) {
        if (control.kind == QLatin1String("stage") && before.toBool())
            return QStringLiteral("the active stage");
        clickOn(view, item);
    } else if (control.kind == QLatin1String("list")) {
        const int count = item->property("count").toInt();
        const int now = before.toInt();
        chooseEntry(view, item, now + 1 < count ? now + 1 : now - 1);
    } else if (control.kind == QLatin1String("slider")) {
        const qreal position = item->property("position").toReal();
        slideTo(view, item, position < 0.5 ? 0.75 : 0.25);
    } else if (control.kind == QLatin1String("spin box")) {
        const int value = before.toInt();
        const int stepSize = std::max(1, item->property("stepSize").toInt());
        const int wanted = value + stepSize <= item->property("to").toInt() ? value + stepSize : value - stepSize;
        QQuickItem *field = item->property("contentItem").value<QQuickItem *>();
        typeInto(view, field ? field : item, numberText(item, wanted));
        if (control.item && valueOf(control.item) != QVariant(wanted))
            return QStringLiteral("typed %1 and Enter, it shows %2").arg(wanted).arg(valueOf(control.item).toString());
    } else if (control.kind == QLatin1String("place")) {
        // Dragged a little way towards the field's middle, in steps as a hand moves it.
        scrollTo(item);
        settle(view);
        if (!view || !control.item)
            return QString();
        const QPoint from = at(item);
        QQuickItem *field = item->parentItem();
        const QPoint middle = field ? at(field) : from;
        const QPoint to = from + QPoint(from.x() < middle.x() ? 30 : -30, from.y() < middle.y() ? 25 : -25);
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(view, from + (to - from) * i / 10, 10);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
        settle(view);
    } else if (control.kind == QLatin1String("text")) {
        typeInto(view, item, before.toString() == QLatin1String("Walked") ? QStringLiteral("Walked again") : QStringLiteral("Walked"));
    }
    if (!control.item)
        return QString(); // the page made it again with its new value
    if (valueOf(control.item) == before)
        return QStringLiteral("stayed %1").arg(before.toString());
    return QString();
}

QString takesNoInput(const Control &control, const QVariant &before, const QStringList &told)
{
    QQuickItem *item = control.item;
    if (!item || !told.isEmpty() || !item->isVisible() || !item->isEnabled() || valueOf(item) != before)
        return QString();
    // A spin box that takes no typed number still takes its arrows.
    if (control.kind == QLatin1String("spin box") && !item->property("editable").toBool())
        return QString();
    return QStringLiteral("takes no input while not greyed");
}

void restore(QQuickWidget *view, const Control &control, const QVariant &value)
{
    QQuickItem *item = control.item;
    if (!item || valueOf(item) == value)
        return;
    if (control.kind == QLatin1String("switch"))
        clickOn(view, item);
    else if (control.kind == QLatin1String("list"))
        chooseEntry(view, item, value.toInt());
    else if (control.kind == QLatin1String("slider")) {
        const qreal from = item->property("from").toReal();
        const qreal to = item->property("to").toReal();
        slideTo(view, item, to == from ? 0 : (value.toReal() - from) / (to - from));
    } else if (control.kind == QLatin1String("spin box")) {
        QQuickItem *field = item->property("contentItem").value<QQuickItem *>();
        typeInto(view, field ? field : item, numberText(item, value.toInt()));
    } else if (control.kind == QLatin1String("text"))
        typeInto(view, item, value.toString());
}

void press(QQuickWidget *view, QQuickItem *item)
{
    if (item)
        clickOn(view, item);
}

bool pressKey(QQuickWidget *view, QQuickItem *picture)
{
    if (!picture || !picture->isVisible())
        return false;
    int chosen = -1;
    QVariant keys = picture->property("keys");
    // A QML list of objects comes as a script value.
    if (keys.canConvert<QJSValue>() && !keys.canConvert<QVariantList>())
        keys = keys.value<QJSValue>().toVariant();
    if (keys.metaType() == QMetaType::fromType<QJSValue>())
        keys = keys.value<QJSValue>().toVariant();
    for (const QVariant &entry : keys.toList()) {
        const QVariantMap key = entry.toMap();
        const int usage = key.value(QStringLiteral("usage")).toInt();
        const bool letter = usage >= 0x04 && usage <= 0x1D;
        if (chosen < 0 || letter)
            chosen = key.value(QStringLiteral("index")).toInt();
        if (letter)
            break;
    }
    auto *key = chosen < 0 ? nullptr : qobject_cast<QQuickItem *>(PageDriver::findDeep(picture, QStringLiteral("key%1").arg(chosen)));
    if (!key)
        return false;
    clickOn(view, key);
    return true;
}

bool pickKey(QQuickWidget *view, QQuickItem *page)
{
    // The click runs the loop, in which a window may let itself go with its page.
    const QPointer<QQuickItem> pageKept(page);
    const QPointer<QQuickItem> picture = qobject_cast<QQuickItem *>(PageDriver::findDeep(page, QStringLiteral("keyboardPicture")));
    if (!picture || picture->property("currentKey").toInt() >= 0)
        return false;
    if (!pressKey(view, picture) || !picture || !pageKept || picture->property("currentKey").toInt() < 0)
        return false;
    // The functions of a key are listed once a category of them is chosen: the first such
    // category but the profile switches.
    auto *categories = qobject_cast<QQuickItem *>(PageDriver::findDeep(page, QStringLiteral("cbCategory")));
    QObject *keyPage = categories ? PageDriver::findDeep(page, QStringLiteral("cbFunction")) : nullptr;
    for (QObject *up = categories; keyPage && up; up = up->parent()) {
        if (up->metaObject()->indexOfProperty("categories") >= 0) {
            keyPage = up;
            break;
        }
    }
    if (!keyPage || !categories)
        return true;
    QVariant list = keyPage->property("categories");
    if (list.metaType() == QMetaType::fromType<QJSValue>())
        list = list.value<QJSValue>().toVariant();
    const QVariantList rows = list.toList();
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        if (row.value(QStringLiteral("kind")).toString() == QLatin1String("function") && row.value(QStringLiteral("category")).toInt() != 3) {
            if (categories->property("currentIndex").toInt() != i)
                chooseEntry(View(view), categories, i);
            break;
        }
    }
    return true;
}

QQuickItem *find(QQuickItem *page, const QString &key)
{
    if (!page)
        return nullptr;
    QQuickItem *at = page;
    for (const QString &s : key.split(QLatin1Char('/'))) {
        QQuickItem *next = nullptr;
        for (QQuickItem *child : at->childItems()) {
            if (step(child) == s) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
    }
    return at;
}

namespace {

void collectNamed(QQuickItem *item, const std::function<bool(QQuickItem *)> &wanted, QList<QQuickItem *> &found)
{
    if (!item->isVisible())
        return;
    if (wanted(item))
        found << item;
    for (QQuickItem *child : item->childItems())
        collectNamed(child, wanted, found);
}

QList<QQuickItem *> itemsWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &wanted)
{
    QList<QQuickItem *> found;
    if (root)
        collectNamed(root, wanted, found);
    return found;
}

} // namespace

std::optional<MadeFile> makeFile(QQuickWidget *view, QQuickItem *page, const QString &paneName)
{
    if (!page || (paneName.isEmpty() && !controlsOf(page).isEmpty()))
        return std::nullopt;
    // A file pane is the item with the chosen file's path; its New button bears its name.
    const QList<QQuickItem *> panes = itemsWhere(page, [&](QQuickItem *item) {
        return !item->objectName().isEmpty() && item->metaObject()->indexOfProperty("currentPath") >= 0
               && (paneName.isEmpty() || (item->objectName() == paneName && item->property("currentFile").toString().isEmpty()));
    });
    for (QQuickItem *pane : panes) {
        auto *button = qobject_cast<QQuickItem *>(PageDriver::findDeep(pane, pane->objectName() + QStringLiteral("New")));
        if (!button || !button->isVisible() || !button->isEnabled())
            continue;
        clickOn(view, button);
        if (!QTest::qWaitFor([&] { return !pane->property("currentFile").toString().isEmpty(); }, 2000))
            return std::nullopt;
        settle(view);
        return MadeFile{pane->objectName(), pane->property("currentFile").toString()};
    }
    return std::nullopt;
}

bool chooseFile(QQuickWidget *view, QQuickItem *page, const MadeFile &made)
{
    auto *pane = qobject_cast<QQuickItem *>(PageDriver::findDeep(page, made.pane));
    if (!pane)
        return false;
    const QList<QQuickItem *> entries = itemsWhere(pane, [&](QQuickItem *item) {
        return item->inherits("QQuickItemDelegate") && item->property("text").toString().trimmed() == made.file;
    });
    if (entries.isEmpty())
        return false;
    clickOn(view, entries.first());
    return QTest::qWaitFor([&] { return pane->property("currentFile").toString() == made.file; }, 2000);
}

namespace {

// A control of a family's page and how the page and the device each give its value.
struct Reading
{
    QRegularExpression control; // the last step of the control's key
    std::function<QVariant(QQuickItem *item, QQuickItem *page)> page;
    std::function<QVariant(const SimDevice *device, QQuickItem *page)> device;
};

struct Family
{
    std::function<bool(const SimDevice *)> is;
    std::function<int(const SimDevice *)> profile;
    QList<Reading> readings;
};

template <class S>
const S *as(const SimDevice *device)
{
    return dynamic_cast<const S *>(device);
}

// A mouse's report rate code: the milliseconds between reports.
QVariant hertz(int code)
{
    return code > 0 ? QVariant(1000 / code) : QVariant(code);
}

QVariant byteAt(const QByteArray &bytes, int i)
{
    return i < bytes.size() ? QVariant(int(quint8(bytes.at(i)))) : QVariant();
}

// What the page shows: the list's entry, its leading number ("1000 Hz"), a slider's or a spin
// box's value, the stage the page marks active.
QVariant entry(QQuickItem *item, QQuickItem *)
{
    return item->property("currentIndex");
}
QVariant leadingNumber(QQuickItem *item, QQuickItem *)
{
    return item->property("currentText").toString().section(QLatin1Char(' '), 0, 0).toInt();
}
QVariant number(QQuickItem *item, QQuickItem *)
{
    return qRound(item->property("value").toReal());
}
QVariant activeStage(QQuickItem *, QQuickItem *page)
{
    for (int i = 0; i < 8; ++i) {
        QObject *stage = PageDriver::findDeep(page, QStringLiteral("btnDpiLevel%1").arg(i));
        if (!stage)
            break;
        if (stage->property("highlighted").toBool())
            return i;
    }
    return -1;
}

QVariant checked(QQuickItem *item, QQuickItem *)
{
    return item->property("checked");
}
QVariant text(QQuickItem *item, QQuickItem *)
{
    return item->property("currentText");
}

// The key the page shows.
int shownKey(QQuickItem *page)
{
    QObject *keys = PageDriver::findDeep(page, QStringLiteral("cbKey"));
    return keys ? keys->property("currentIndex").toInt() : -1;
}

// The mouse functions of a Drask-family key entry, as the key page names them.
QVariant draskKeyFunction(const QByteArray &keys, int key)
{
    static const QHash<QByteArray, QString> names = {
        {QByteArray::fromHex("0100f000"), QStringLiteral("Left Click")},
        {QByteArray::fromHex("0100f100"), QStringLiteral("Right Click")},
        {QByteArray::fromHex("0100f200"), QStringLiteral("Universal Scroll")},
        {QByteArray::fromHex("0af01802"), QStringLiteral("L-Double Click")},
        {QByteArray::fromHex("0af01803"), QStringLiteral("L-Triple Click")},
        {QByteArray::fromHex("0100f400"), QStringLiteral("Forward")},
        {QByteArray::fromHex("0100f300"), QStringLiteral("Backward")},
        {QByteArray::fromHex("0100f700"), QStringLiteral("Scroll Up")},
        {QByteArray::fromHex("0100f800"), QStringLiteral("Scroll Down")},
        {QByteArray::fromHex("0100f500"), QStringLiteral("Tilt Left")},
        {QByteArray::fromHex("0100f600"), QStringLiteral("Tilt Right")},
    };
    const QByteArray entry = key >= 0 ? keys.mid(4 * key, 4) : QByteArray();
    return names.value(entry, QString::fromLatin1(entry.toHex()));
}

QRegularExpression named(const char *pattern)
{
    return QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(pattern)));
}

// The window's lighting modes as the mouse codes them: off, breathing fast and slow (its
// pace in the second byte), always on.
QVariant draskLedMode(const QByteArray &mode)
{
    if (mode.size() < 3)
        return {};
    switch (quint8(mode.at(0))) {
    case 0: return 0;
    case 1: return quint8(mode.at(1)) == 0x0A ? 2 : 1;
    case 2: return 3;
    default: return -1;
    }
}

// A keyboard of the Tolm's kind: a lighting mode and speed for each profile (as the device
// keeps them), a colour table of three bytes for each profile, one keyboard mode.
template <class S>
Family keyboardFamily(QByteArray (S::*colours)() const, std::pair<int, int> (*led)(typename S::Profile &))
{
    const auto profile = [](const SimDevice *d) -> typename S::Profile & { return const_cast<S *>(as<S>(d))->profile(as<S>(d)->activeProfile()); };
    const auto colour = [=](const SimDevice *d, int i) { return byteAt((as<S>(d)->*colours)(), 3 * as<S>(d)->activeProfile() + i); };
    return Family{[](const SimDevice *d) { return as<S>(d) != nullptr; }, [](const SimDevice *d) { return int(as<S>(d)->activeProfile()); },
                  {{named("cbKeyboardMode"), entry, [](const SimDevice *d, QQuickItem *) { return QVariant(int(as<S>(d)->keyboardMode())); }},
                   {named("cbLedMode"), entry, [=](const SimDevice *d, QQuickItem *) { return QVariant(led(profile(d)).first); }},
                   {named("cbLedOption"), entry, [=](const SimDevice *d, QQuickItem *) { return QVariant(led(profile(d)).second); }},
                   {named("sliderRed"), number, [=](const SimDevice *d, QQuickItem *) { return colour(d, 0); }},
                   {named("sliderGreen"), number, [=](const SimDevice *d, QQuickItem *) { return colour(d, 1); }},
                   {named("sliderBlue"), number, [=](const SimDevice *d, QQuickItem *) { return colour(d, 2); }}}};
}

// For each family that writes to a device, the controls its simulated device exposes.
const QList<Family> &families()
{
    static const QList<Family> list = [] {
        QList<Family> l;
        const auto draskProfile = [](const SimDevice *d) { return const_cast<SimDrask *>(as<SimDrask>(d))->profile(as<SimDrask>(d)->activeProfile()); };
        l << Family{[](const SimDevice *d) { return as<SimDrask>(d) != nullptr; },
                    [](const SimDevice *d) { return int(as<SimDrask>(d)->activeProfile()); },
                    {{named("btnDpiLevel\\d+"), activeStage, [=](const SimDevice *d, QQuickItem *) { return QVariant(draskProfile(d).dpiLevel - 1); }},
                     {named("cbPollingRate"), leadingNumber, [](const SimDevice *d, QQuickItem *) { return hertz(as<SimDrask>(d)->pollingRate()); }},
                     {named("cbFunction"), text, [=](const SimDevice *d, QQuickItem *page) { return draskKeyFunction(draskProfile(d).keys, shownKey(page)); }},
                     {named("cbLedMode"), entry, [=](const SimDevice *d, QQuickItem *) { return draskLedMode(draskProfile(d).ledMode); }},
                     {named("sliderRed"), number, [=](const SimDevice *d, QQuickItem *) { return byteAt(draskProfile(d).ledColor, 0); }},
                     {named("sliderGreen"), number, [=](const SimDevice *d, QQuickItem *) { return byteAt(draskProfile(d).ledColor, 1); }},
                     {named("sliderBlue"), number, [=](const SimDevice *d, QQuickItem *) { return byteAt(draskProfile(d).ledColor, 2); }}}};
        const auto vellinProfile = [](const SimDevice *d) { return const_cast<SimVellinLite *>(as<SimVellinLite>(d))->profile(as<SimVellinLite>(d)->activeProfile()); };
        l << Family{[](const SimDevice *d) { return as<SimVellinLite>(d) != nullptr; },
                    [](const SimDevice *d) { return int(as<SimVellinLite>(d)->activeProfile()); },
                    {{named("btnDpiLevel\\d+"), activeStage, [=](const SimDevice *d, QQuickItem *) { return QVariant(vellinProfile(d).dpiLevel - 1); }},
                     {named("cbPollingRate"), leadingNumber, [](const SimDevice *d, QQuickItem *) { return hertz(as<SimVellinLite>(d)->pollingRate()); }},
                     {named("sliderRed"), number, [=](const SimDevice *d, QQuickItem *) { return byteAt(vellinProfile(d).ledColor, 0); }},
                     {named("sliderGreen"), number, [=](const SimDevice *d, QQuickItem *) { return byteAt(vellinProfile(d).ledColor, 1); }},
                     {named("sliderBlue"), number, [=](const SimDevice *d, QQuickItem *) { return byteAt(vellinProfile(d).ledColor, 2); }}}};
        // The Korvo's profile byte counts from 1; its lighting block holds the effect, light,
        // speed and direction from byte 1.
        const auto korvoProfile = [](const SimDevice *d) { return int(as<SimKorvoRGB>(d)->profileByte()) - 1; };
        const auto korvoLighting = [=](const SimDevice *d, int i) { return byteAt(as<SimKorvoRGB>(d)->lightingBlock(korvoProfile(d)), 1 + i); };
        // The colour of the LED the page has chosen (from 1), red first, from byte 5.
        const auto korvoColour = [=](const SimDevice *d, QQuickItem *page, int channel) {
            return byteAt(as<SimKorvoRGB>(d)->lightingBlock(korvoProfile(d)), 3 * page->property("currentLed").toInt() + 2 + channel);
        };
        l << Family{[](const SimDevice *d) { return as<SimKorvoRGB>(d) != nullptr; }, korvoProfile,
                    {{named("btnDpiLevel\\d+"), activeStage, [=](const SimDevice *d, QQuickItem *) { return QVariant(as<SimKorvoRGB>(d)->dpiStage(korvoProfile(d))); }},
                     {named("cbPollingRate"), leadingNumber, [=](const SimDevice *d, QQuickItem *) { return hertz(as<SimKorvoRGB>(d)->pollingValue(korvoProfile(d))); }},
                     {named("cbEffect"), entry, [=](const SimDevice *d, QQuickItem *) { return korvoLighting(d, 0); }},
                     {named("sliderLight"), number, [=](const SimDevice *d, QQuickItem *) { return korvoLighting(d, 1); }},
                     {named("cbSpeed"), entry, [=](const SimDevice *d, QQuickItem *) { return korvoLighting(d, 2); }},
                     {named("cbDirection"), entry, [=](const SimDevice *d, QQuickItem *) { return korvoLighting(d, 3); }},
                     {named("sliderLedRed"), number, [=](const SimDevice *d, QQuickItem *page) { return korvoColour(d, page, 0); }},
                     {named("sliderLedGreen"), number, [=](const SimDevice *d, QQuickItem *page) { return korvoColour(d, page, 1); }},
                     {named("sliderLedBlue"), number, [=](const SimDevice *d, QQuickItem *page) { return korvoColour(d, page, 2); }}}};
        // The Korvo Q7 keeps a record of 50 bytes for each profile in its first block (report
        // id 4, the id its first byte), from byte 2; the active profile, from 1, in its second (8).
        const auto q7Profile = [](const SimDevice *d) { return byteAt(as<SimKorvoQ7>(d)->block(8), 201).toInt() - 1; };
        const auto q7Record = [=](const SimDevice *d, int i) { return byteAt(as<SimKorvoQ7>(d)->block(4), 2 + 50 * q7Profile(d) + i).toInt(); };
        l << Family{[](const SimDevice *d) { return as<SimKorvoQ7>(d) != nullptr; }, q7Profile,
                    {{named("btnDpiLevel\\d+"), activeStage, [=](const SimDevice *d, QQuickItem *) { return QVariant((q7Record(d, 1) & 0x0F) - 1); }},
                     {named("cbPollingRate"), entry, [=](const SimDevice *d, QQuickItem *) { return QVariant((q7Record(d, 0) & 0x0F) - 1); }},
                     {named("cbEffect"), entry, [=](const SimDevice *d, QQuickItem *) { return QVariant((q7Record(d, 18) >> 4) - 1); }},
                     {named("swLighting"), checked, [=](const SimDevice *d, QQuickItem *) { return QVariant(!(q7Record(d, 49) & 0x02)); }}}};
        // The Quaril RGB keyboards keep one lighting for all profiles: effect, speed, light,
        // direction, and one colour.
        const auto quarilModel = [](const SimDevice *d, int i) { return byteAt(as<SimQuarilRGB>(d)->ledModel(), i); };
        const auto quarilColour = [](const SimDevice *d, int i) { return byteAt(as<SimQuarilRGB>(d)->colour(), i); };
        l << Family{[](const SimDevice *d) { return as<SimQuarilRGB>(d) != nullptr; },
                    [](const SimDevice *d) { return int(as<SimQuarilRGB>(d)->currentProfile()); },
                    {{named("cbLedEffect"), entry, [=](const SimDevice *d, QQuickItem *) { return quarilModel(d, 0); }},
                     {named("sbLedSpeed"), number, [=](const SimDevice *d, QQuickItem *) { return quarilModel(d, 1); }},
                     {named("sbLedLight"), number, [=](const SimDevice *d, QQuickItem *) { return quarilModel(d, 2); }},
                     {named("sbLedDirection"), number, [=](const SimDevice *d, QQuickItem *) { return quarilModel(d, 3); }},
                     {named("sliderRed"), number, [=](const SimDevice *d, QQuickItem *) { return quarilColour(d, 0); }},
                     {named("sliderGreen"), number, [=](const SimDevice *d, QQuickItem *) { return quarilColour(d, 1); }},
                     {named("sliderBlue"), number, [=](const SimDevice *d, QQuickItem *) { return quarilColour(d, 2); }}}};
        l << keyboardFamily<SimTolm>(&SimTolm::colours, [](SimTolm::Profile &p) { return std::pair<int, int>(p.ledMode, p.ledOption); });
        l << keyboardFamily<SimQuarilLite>(&SimQuarilLite::colourTable,
                                           [](SimQuarilLite::Profile &p) { return std::pair<int, int>(p.led[0], p.led[1]); });
        return l;
    }();
    return list;
}

const Family *familyOf(const SimDevice *device)
{
    for (const Family &f : families()) {
        if (device && f.is(device))
            return &f;
    }
    return nullptr;
}

} // namespace

std::optional<Held> held(const SimDevice *device, QQuickItem *page, const QString &key)
{
    const Family *family = familyOf(device);
    QQuickItem *item = find(page, key);
    if (!family || !item)
        return std::nullopt;
    const QString name = key.section(QLatin1Char('/'), -1);
    for (const Reading &r : family->readings) {
        if (r.control.match(name).hasMatch())
            return Held{r.page(item, page), r.device(device, page)};
    }
    return std::nullopt;
}

int heldProfile(const SimDevice *device)
{
    const Family *family = familyOf(device);
    return family ? family->profile(device) : -1;
}

} // namespace RememberWalk
