#pragma once

#include "support/AbcBuilder.h"
#include "support/Avm2Assembler.h"

#include <cstdint>

namespace vantle_test {

// A code block with a menu's own class of 3D model, game.Hero extending
// quorin.extensions.Model3D, that reaches every method of the model class by
// name. For the tests and the fuzz seeds.
// - make (one parameter): makes a Hero when its argument is true, else a
//   Model3D; loads "hero.bsdb" with the animation list ["walk.bsdb"], adds a
//   light, writes 3 to "animatorCount" and 2 to "scale", and starts
//   animation 0 on animator 2; returns the model.
// - Hero.drive (one parameter, a model): on this model, a transition of
//   250 ms, no looping, weight 0.5 and the clip "walk" on animator 0;
//   technique "Glow"; light 0 at (1, 2, 3) and red; the argument as a child
//   model, attached, detached and attached again; returns
//   getCurrentAnimation().
// - Hero.drop: unloads this model.
struct Model3DScript
{
    AbcBuilder b;
    std::uint32_t make = 0;
    std::uint32_t drive = 0;
    std::uint32_t drop = 0;

    Model3DScript()
    {
        const std::uint32_t model3D = b.qname("quorin.extensions", "Model3D");
        const std::uint32_t hero = b.qname("game", "Hero");
        auto name = [this](const char* text) { return std::int64_t(b.qname("", text)); };
        auto text = [this](const char* value) { return std::int64_t(b.string(value)); };

        AbcClass heroClass;
        heroClass.name = hero;
        heroClass.superName = model3D;
        heroClass.iinit = b.method();
        heroClass.cinit = b.method();
        AbcMethod oneParameter;
        oneParameter.paramCount = 1;
        drive = b.method(oneParameter);
        drop = b.method();
        heroClass.instanceTraits = {AbcTrait::method(std::uint32_t(name("drive")), drive),
            AbcTrait::method(std::uint32_t(name("drop")), drop)};
        b.addClass(heroClass);
        Avm2Assembler iinit;
        iinit.op("getlocal_0").op("constructsuper", {0}).op("returnvoid");
        b.body(iinit.body(heroClass.iinit, 1));
        Avm2Assembler cinit;
        cinit.op("returnvoid");
        b.body(cinit.body(heroClass.cinit, 1));

        Avm2Assembler driving;
        driving.op("getlocal_0").op("pushscope");
        driving.op("getlocal_0").op("pushshort", {250}).op("callpropvoid", {name("setTransitionTime"), 1});
        driving.op("getlocal_0").op("pushfalse").op("callpropvoid", {name("setLoop"), 1});
        driving.op("getlocal_0").op("pushdouble", {b.number(0.5)}).op("callpropvoid", {name("setWeight"), 1});
        driving.op("getlocal_0").op("pushstring", {text("walk")}).op("pushbyte", {0});
        driving.op("callpropvoid", {name("setClip"), 2});
        driving.op("getlocal_0").op("pushstring", {text("Glow")}).op("callpropvoid", {name("setTechnique"), 1});
        driving.op("getlocal_0").op("pushbyte", {0}).op("pushbyte", {1}).op("pushbyte", {2}).op("pushbyte", {3});
        driving.op("callpropvoid", {name("setLightPosition"), 4});
        driving.op("getlocal_0").op("pushbyte", {0}).op("pushbyte", {1}).op("pushbyte", {0}).op("pushbyte", {0});
        driving.op("pushbyte", {1}).op("callpropvoid", {name("setLightDiffuse"), 5});
        driving.op("getlocal_0").op("getlocal_1").op("callpropvoid", {name("addChildNode"), 1});
        driving.op("getlocal_0").op("getlocal_1").op("callpropvoid", {name("removeChildNode"), 1});
        driving.op("getlocal_0").op("getlocal_1").op("callpropvoid", {name("addChildNode"), 1});
        driving.op("getlocal_0").op("callproperty", {name("getCurrentAnimation"), 0}).op("returnvalue");
        b.body(driving.body(drive, 2));
        Avm2Assembler dropping;
        dropping.op("getlocal_0").op("pushscope").op("getlocal_0").op("callpropvoid", {name("unload"), 0});
        dropping.op("returnvoid");
        b.body(dropping.body(drop, 1));

        Avm2Assembler making;
        making.op("getlocal_0").op("pushscope").op("getlocal_1").branch("iffalse", "plain");
        making.op("findpropstrict", {hero}).op("constructprop", {hero, 0}).branch("jump", "made");
        making.label("plain").op("findpropstrict", {model3D}).op("constructprop", {model3D, 0});
        making.label("made").op("setlocal_2");
        making.op("getlocal_2").op("pushstring", {text("hero.bsdb")}).op("pushstring", {text("walk.bsdb")});
        making.op("newarray", {1}).op("callpropvoid", {name("load"), 2});
        making.op("getlocal_2").op("callpropvoid", {name("addLight"), 0});
        making.op("getlocal_2").op("pushbyte", {3}).op("setproperty", {name("animatorCount")});
        making.op("getlocal_2").op("pushbyte", {2}).op("setproperty", {name("scale")});
        making.op("getlocal_2").op("pushbyte", {0}).op("pushbyte", {2});
        making.op("callpropvoid", {name("setCurrentAnimation"), 2});
        making.op("getlocal_2").op("returnvalue");
        make = b.method(oneParameter);
        b.body(making.body(make, 3));
        b.script(b.method(), {AbcTrait::method(hero, 0, 4, 1)});
    }
};

} // namespace vantle_test
