#pragma once

#include "framework/devicewindow/filepanes.h"
#include "platform/sound/editingplayer.h"
#include "platform/sound/soundcapture.h"

#include <QBuffer>
#include <QObject>
#include <QString>

#include <memory>

// The sound editor of a device window: records the default microphone into memory, writes the
// take as "soundTemp.wav" in the model's settings folder when it stops, plays and positions a
// sound, and saves the take over a sound file. Every device window with a sound page owns one
// and forwards its page's slots to it.
class SoundEditor : public QObject
{
    Q_OBJECT
public:
    struct Config
    {
        // The model's settings folder ("Settings/<model>" of the program folder).
        QString settingsFolder;
        QmlObjectFinder findObject;
    };

    explicit SoundEditor(Config config, QObject *parent = nullptr);
    ~SoundEditor() override;

    // 44100 Hz, one channel, 16-bit signed samples.
    static SoundFormat requestedFormat();

    QString recordingFile() const;
    bool isRecording() const { return capture != nullptr; }
    // The format of the last take: the requested one, or the closest the input offered.
    SoundFormat recordedFormat() const { return takeFormat; }
    EditingPlayer *player() const { return editingPlayer.get(); }

signals:
    // A save could not put the take in place; the file and the take are as they were.
    void saveFailed(const QString &file);

public slots:
    void setEditingSoundFile(QString file);
    void setEditingSoundFileRecording();
    void playEditingSoundFile(float percent = -1);
    void stopEditingSoundFile();
    void restartEditingSoundFile();

    // False when the microphone could not be opened; the editor is then not recording.
    bool startRecordingSound();
    // False when the take could not be written.
    bool stopRecordingSound();
    // Replaces file with the take in one step. False when refused or when it failed.
    bool saveEditingSoundFile(QString file);

    uchar getMicVolumeLevel();
    void setMicVolumeLevel(uchar level);
    // False while there is no microphone whose volume could be set.
    bool hasMicrophone();

private slots:
    void editingSoundstateChanged(EditingPlayer::State newstate, EditingPlayer::State oldstate);
    void editingSoundtick(qint64 time);
    void recordingSoundNotifiy();

private:
    void setTimes(qint64 total, qint64 current);
    void setSaveEnabled(bool enabled);
    void dropCapture();

    Config config;
    std::unique_ptr<EditingPlayer> editingPlayer;
    QBuffer recordBuffer;
    std::unique_ptr<SoundCapture> capture;
    SoundFormat takeFormat;
};
