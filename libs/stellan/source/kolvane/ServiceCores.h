#pragma once

#include "kolvane/ServiceCore.h"

namespace kolvane {

// The core of each backend service, one kind per service so that its handle
// and operations name it; none adds anything to ServiceCore.
class AlertCore : public ServiceCore
{
};

class AssetCore : public ServiceCore
{
};

class FeedsCore : public ServiceCore
{
};

class LeaderboardCore : public ServiceCore
{
};

class LotteryCore : public ServiceCore
{
};

class MessagingCore : public ServiceCore
{
};

class SocialCore : public ServiceCore
{
};

class StorageCore : public ServiceCore
{
};

class AuthenticationCore : public ServiceCore
{
};

class IdentityCore : public ServiceCore
{
};

class StatsCore : public ServiceCore
{
};

class MatchmakerCore : public ServiceCore
{
};

} // namespace kolvane
