/*
 * Keeps the arguments of one leaderboard call from Set until SendRequest hands them to the call
 * object. The list operations share one template and differ only in the member function and
 * options type given to it; posting and updating have their own classes because they also carry a
 * score. Set has to come before SendRequest, otherwise an empty name and sort order 0 are passed
 * on. Host address and access token are not stored here but asked for when the request is built,
 * and the builder's result is returned unchanged.
 */
#pragma once

#include <cstdint>
#include <string>

#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Leaderboard.h"

namespace kolvane {
namespace leaderboard {

// The requests of the leaderboard service, each with the located host and the
// leaderboard token. A list call's options are a RangeOptions or a
// RetrievalOptions; the answer is an EntryPage (ReadEntryPage).
template <typename Options, Result (api::Leaderboard::*Builder)(const std::string&, const std::string&,
                                                                 const std::string&, std::uint32_t, const Options&)>
class ListRequest : public RequestApi<RequestHostToken, api::Leaderboard>
{
public:
    void Set(const std::string& name, std::uint32_t sortOrder, const Options& options)
    {
        m_name = name;
        m_sortOrder = sortOrder;
        m_options = options;
    }
    Result SendRequest() override
    {
        // The parentheses are needed because a call binds tighter than .* does. Builder's first
        // three parameters are all strings, so swapping name and token would still compile.
        return (m_api.*Builder)(GetHostAddress(), m_name, GetAccessToken(), m_sortOrder, m_options);
    }

private:
    std::string m_name;
    std::uint32_t m_sortOrder = 0;
    // Set assigns this after construction, so an Options type must be default constructible and
    // copy assignable.
    Options m_options;
};

using RetrieveTop = ListRequest<RangeOptions, &api::Leaderboard::RetrieveTop>;
using RetrieveFriends = ListRequest<RangeOptions, &api::Leaderboard::RetrieveFriends>;
using Retrieval = ListRequest<RetrievalOptions, &api::Leaderboard::Retrieval>;
using RetrieveAround = ListRequest<RetrievalOptions, &api::Leaderboard::RetrieveAround>;

class PostEntry : public RequestApi<RequestHostToken, api::Leaderboard>
{
public:
    void Set(const std::string& name, std::uint32_t sortOrder, const webmoor::CustomArgument& score,
             const PostEntryOptions& options)
    {
        m_name = name;
        m_sortOrder = sortOrder;
        m_score = score;
        m_options = options;
    }
    Result SendRequest() override
    {
        return m_api.PostEntry(GetHostAddress(), m_name, GetAccessToken(), m_sortOrder, m_score, m_options);
    }

private:
    std::string m_name;
    std::uint32_t m_sortOrder = 0;
    webmoor::CustomArgument m_score;
    PostEntryOptions m_options;
};

class Updating : public RequestApi<RequestHostToken, api::Leaderboard>
{
public:
    void Set(const std::string& name, const std::string& account, std::uint32_t sortOrder,
             const webmoor::CustomArgument& score, const UpdatingOptions& options)
    {
        m_name = name;
        m_account = account;
        m_sortOrder = sortOrder;
        m_score = score;
        m_options = options;
    }
    Result SendRequest() override
    {
        // Unlike PostEntry, the account goes in between the name and the token.
        return m_api.Updating(GetHostAddress(), m_name, m_account, GetAccessToken(), m_sortOrder, m_score,
                              m_options);
    }

private:
    std::string m_name;
    std::string m_account;
    std::uint32_t m_sortOrder = 0;
    webmoor::CustomArgument m_score;
    UpdatingOptions m_options;
};

} // namespace leaderboard
} // namespace kolvane
