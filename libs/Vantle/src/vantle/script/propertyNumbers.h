#pragma once

namespace vantle {

class ASObject;
class ASValue;

// The version-2 GetProperty and SetProperty actions: properties 0 to 21 by
// number ("_x" to "_ymouse", 19 reads the member "@@ mystery"); any other
// number is logged and gives undefined or does nothing.
void getProperty(ASValue* out, ASObject* object, int property);
void setProperty(ASObject* object, int property, const ASValue& value);

} // namespace vantle
