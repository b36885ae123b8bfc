#include "app/headsetstandins.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHeadset, "kelm.headset")

namespace {
CM108AH *ahObject = nullptr;
CM108B *bObject = nullptr;

// A new head and new speakers replace the old ones, as after reading the chip's state.
void makeSpeakers(QObject *chip, QObject **head, QList<QObject *> *speakers, int count)
{
    delete *head;
    qDeleteAll(*speakers);
    speakers->clear();
    *head = new QObject(chip);
    (*head)->setObjectName(QStringLiteral("speakerHead"));
    for (int i = 0; i < count; ++i) {
        auto *speaker = new QObject(chip);
        speaker->setObjectName(QStringLiteral("speaker%1").arg(i));
        speakers->append(speaker);
    }
}
} // namespace

int CM108AH::speakersFound = 8;
int CM108B::speakersFound = 8;

CM108AH *CM108AH::instance()
{
    if (!ahObject)
        ahObject = new CM108AH;
    return ahObject;
}

CM108AH::~CM108AH()
{
    if (ahObject == this)
        ahObject = nullptr;
}

void CM108AH::init()
{
    makeSpeakers(this, &head, &speakers, speakersFound);
}

CM108B *CM108B::instance()
{
    if (!bObject)
        bObject = new CM108B;
    return bObject;
}

CM108B::~CM108B()
{
    if (bObject == this)
        bObject = nullptr;
}

void CM108B::init()
{
    makeSpeakers(this, &head, &speakers, speakersFound);
}

void CM108B::installDriver(QString kitFileName)
{
    qCInfo(lcHeadset) << "no driver kit to install on this system:" << kitFileName;
}

void CM108B::slot_Online_Load_Update()
{
    qCInfo(lcHeadset) << "no driver download on this system";
}

Cm108ahUserEqModes::Cm108ahUserEqModes(QString path, QObject *parent) : QObject(parent), file(path + QStringLiteral(".ini")) {}

Cm108bUserEqModes::Cm108bUserEqModes(QString path, QObject *parent) : QObject(parent), file(path + QStringLiteral(".ini")) {}
