#pragma once

// Replaces the owned string in slot (a CustomAlloc block or null): frees the
// old one, then stores null for a null or empty text, else a new copy.
void AssignOwnedString(char*& slot, const char* text);
