#pragma once

#include <string>

// One news entry of the game's Atom feed, each field from the first child
// element of that name of an "entry" element ("link" from its "href"
// attribute); an element whose first child is not text counts as empty.
// The id and the author are kept but not shown.
struct FeedEntry
{
    std::string id;
    std::string title;
    std::string link;
    std::string updated;
    std::string published;
    std::string author;
    std::string summary;
};
