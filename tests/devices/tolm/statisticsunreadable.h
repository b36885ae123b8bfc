#pragma once

#include "devices/tolm/tolmcommands.h"

#include <QByteArray>

#include <optional>
#include <utility>

// A keyboard of the Tolm design whose statistics block can be kept from answering: while it is
// unreadable, the block's request goes unanswered and every read after it fails; the next
// report brings the reads back.
template <class Sim>
class StatisticsUnreadable : public Sim
{
public:
    using Sim::Sim;
    bool statisticsUnreadable = false;

protected:
    bool onFeatureReport(int interfaceIndex, const QByteArray &data) override
    {
        const bool wasUnanswered = std::exchange(unanswered, statisticsUnreadable && data.startsWith(TolmCommands::readStatistics()));
        if (unanswered || wasUnanswered)
            this->setReadsFail(unanswered);
        return unanswered || Sim::onFeatureReport(interfaceIndex, data);
    }
    std::optional<QByteArray> featureReport(int interfaceIndex, quint8 reportId, int length) override
    {
        if (unanswered)
            return std::nullopt;
        return Sim::featureReport(interfaceIndex, reportId, length);
    }
    bool onOutputReport(int interfaceIndex, const QByteArray &data) override
    {
        if (std::exchange(unanswered, false))
            this->setReadsFail(false);
        return Sim::onOutputReport(interfaceIndex, data);
    }

private:
    bool unanswered = false;
};
