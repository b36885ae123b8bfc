#pragma once

// A test's stand-in for one of the program's replaceable services (Service::setInstance),
// installed for the life of the scope.
template <class Service, class StandIn>
struct StandInScope
{
    StandInScope() { Service::setInstance(&standIn); }
    ~StandInScope() { Service::setInstance(nullptr); }
    StandInScope(const StandInScope &) = delete;
    StandInScope &operator=(const StandInScope &) = delete;
    StandIn standIn;
};
