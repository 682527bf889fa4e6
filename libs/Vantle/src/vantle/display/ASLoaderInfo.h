#pragma once

#include "vantle/core/weak_ptr.h"
#include "vantle/script/ASEventDispatcher.h"

namespace vantle {

class ASLoader;
struct FunctionCall;

// The event dispatcher beside a loader: scripts listen on it for "complete"
// and read the loader and its content through it. It never keeps the loader
// alive.
class ASLoaderInfo : public ASEventDispatcher
{
public:
    explicit ASLoaderInfo(Player* player);
    ~ASLoaderInfo() override;

    bool is(int classId) const override;
    bool getStandardMember(int member, ASValue* out) override;

    ASLoader* getLoader() const { return m_loader.get(); }
    void setLoader(ASLoader* loader) { m_loader = loader; }

    // A LoaderInfo of no loader.
    static ASObject* newOp(Player* player);
    static void init(const FunctionCall& fn);

private:
    weak_ptr<ASLoader> m_loader;
};

} // namespace vantle
