// Skin records read in place (image and on-demand block) and the work the
// skin technique interface does for both techniques: joint binding, output
// buffers over the shared blend data, joint names.

#include "DatabaseMeshFixtures.h"
#include "SkinnedMeshFiles.h"

#include "zanith/collada/COnDemandReader.h"
#include "zanith/collada/animation/SSkinRecord.h"
#include "zanith/collada/animation/ISkinTechnique.h"
#include "zanith/res/COnDemandBlock.h"
#include "zanith/res/CRuntimeSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace zanith;
using namespace zanith::collada;
using collada::detail::ISkinTechnique;
using collada::detail::SBufferEntry;
using collada::detail::SSkinState;
using skintest::ScopedNode;

namespace {

// A technique that only has the shared work of the interface.
class PlainTechnique : public ISkinTechnique
{
public:
    using ISkinTechnique::ISkinTechnique;
    // The tests call none of these overrides; what they exercise is the inherited joint binding,
    // name collection and output buffer preparation.
    bool isSoftware() const override { return false; }
    bool writesVertexData() const override { return false; }
    bool prepare(SBufferEntry&, scene::CMeshBuffer*, video::IVideoDriver*, bool,
                 const CColladaFactory::SSkinnedBufferConfig&, std::uint32_t) override
    {
        return false;
    }
    void update(std::uint32_t, SBufferEntry&, scene::CMeshBuffer*) override {}
    void update(std::uint32_t, SBufferEntry&, scene::CMeshBuffer*, video::CMaterial*) override {}
    bool supports(const video::STechnique*, std::int32_t) override { return true; }
    std::uint32_t process(std::uint32_t, std::uint32_t, video::IVideoDriver*, SBufferEntry&,
                          scene::CMeshBuffer*) override
    {
        return 16;
    }
    using ISkinTechnique::bindJoints;
};

// Opens skin databases through the base fixture and finds the skin record in either file form. The
// record reads its data in place, so an acquired block is kept in a member instead of a local
// variable of skinOf.
struct SkinTechniqueTest : meshtest::DatabaseMeshFixture
{
    // The skin record of the controller "skin"; in an on-demand file the
    // block is acquired for the test's time.
    SSkinRecord skinOf(const CColladaDatabase& db)
    {
        // The reference at byte 8 of the controller leads to the skin record itself in an image
        // file, but to a block descriptor in an on-demand file. In the second case the record
        // begins at the start of the acquired block.
        const res::SRecord controller = db.findController("skin");
        if (db.getRoot().i32(0x80) <= 0)
            return SSkinRecord(controller.relative(8, SSkinRecord::Size));
        block = acquireOnDemandBlock(*db.getResFile(), controller.relative(8, res::COnDemandBlock::DescriptorSize),
                                     fileSystem.get());
        return SSkinRecord(block.get());
    }
    // The pointer stays null when the record was read from the image. The destructor body runs
    // before the members and the base fixture go, so the file system is still there for the
    // release.
    ~SkinTechniqueTest() override
    {
        if (block)
            block->release();
    }

    boost::intrusive_ptr<res::COnDemandBlock> block;
};

// The text must equal a whole line, not a part of it, and the line must have been logged at level
// 3.
bool logged(const test::RecordingLogger& log, const std::string& text)
{
    return std::find(log.lines.begin(), log.lines.end(), std::make_pair(text, 3)) != log.lines.end();
}

} // namespace

// Every field, read from the image and from an on-demand block alike.
TEST_F(SkinTechniqueTest, SkinRecordReadsItsFieldsInTheImageAndInABlock)
{
    test::Skin skin = skintest::twoJointSkin();
    // The second box has its minimum x of 1 above its maximum of 0, which is how a box without
    // content is written; it must read back as empty below.
    skin.jointBoxes = {{{0, 0, 0, 1, 2, 3}}, {{1, 0, 0, 0, 0, 0}}};
    const CColladaDatabase files[] = {
        openDatabase("image.bsdb", skintest::buildSkinDatabase(skin)),
        openDatabase("block.bsdb", skintest::buildOnDemandSkinDatabase(skin).builder),
        // A name of the block read from the file's strings.
        openDatabase("name.bsdb", skintest::buildOnDemandSkinDatabase(skin, skintest::skinGeometry(), true).builder),
    };
    // The expectations are the same for all three files: where the bytes come from must not show
    // in the record.
    for (const CColladaDatabase& db : files) {
        SCOPED_TRACE(db.getResFile()->getPath());
        const SSkinRecord record = skinOf(db);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record.check());
        EXPECT_STREQ(record.getSourceGeometryId(), "geo");
        ASSERT_EQ(record.getJointCount(), 2u);
        EXPECT_STREQ(record.getJointScopeId(0), "hip");
        EXPECT_STREQ(record.getJointScopeId(1), "knee");
        // Index 2 is one past the last joint. It gives no name, an identity matrix, an empty box
        // and an empty vertex list instead of a read behind the tables.
        EXPECT_EQ(record.getJointScopeId(2), nullptr);
        EXPECT_EQ(record.getInverseBindMatrix(1).getTranslation(), core::vector3df(-2, 0, 0));
        EXPECT_TRUE(record.getInverseBindMatrix(2).isIdentity());
        EXPECT_EQ(record.getBindShapeMatrix().getTranslation(), core::vector3df(0, 0, 5));

        EXPECT_EQ(record.getInfluenceVertexCount(), 6u);
        EXPECT_EQ(record.getInfluenceCount(), 2u);
        EXPECT_EQ(record.getInfluenceStride(), 12u);
        const std::uint8_t* influences = record.getInfluenceData();
        ASSERT_NE(influences, nullptr);
        float weight;
        // Vertex 5 starts at byte 60: joint indices first, two weights from byte 64 on. Byte 68
        // therefore holds the second weight, 0.25, which belongs to joint 0. Copying the bytes
        // avoids using a byte address as a float pointer.
        std::memcpy(&weight, influences + 12 * 5 + 8, 4);
        EXPECT_EQ(influences[12 * 5], 1u);
        EXPECT_EQ(influences[12 * 5 + 1], 0u);
        EXPECT_EQ(weight, 0.25f);

        EXPECT_TRUE(record.hasJointBoxes());
        EXPECT_EQ(record.getJointBox(0), core::aabbox3df(0, 0, 0, 1, 2, 3));
        EXPECT_TRUE(record.getJointBox(1).isEmpty());
        EXPECT_TRUE(record.getJointBox(2).isEmpty());

        // Buffer 1 holds vertices 3 to 5: vertex 3 (odd) leans on knee.
        ASSERT_EQ(record.getJointListCount(1), 2u);
        const SSkinRecord::SJointList knee = record.getJointList(1, 1);
        ASSERT_EQ(knee.Count, 3u);
        // Numbers in a joint list count from the start of the mesh buffer, so 0 stands for vertex
        // 3 of the skin.
        EXPECT_EQ(knee.getVertex(0), 0u);
        EXPECT_EQ(knee.getWeight(0), 0.75f);
        EXPECT_EQ(record.getJointList(1, 2).Count, 0u);
    }
}

// A record whose counts or references do not fit is refused as a whole.
TEST_F(SkinTechniqueTest, SkinRecordRefusesWhatDoesNotFit)
{
    // One way to damage a valid record, with the line that check() must log for it. The function
    // gets the builder as well as the record, because some damage lies in a table beside the
    // record.
    struct Case
    {
        const char* name;
        void (*spoil)(test::SceneDatabaseBuilder&, const test::SkinRecords&);
        const char* line;
    };
    // The joint count 0x10000000 is chosen for its product: with matrices of 64 bytes it makes
    // 2^34 bytes, whose low 32 bits are all zero. A size computed in 32 bits would come out as 0
    // and seem to fit.
    const Case cases[] = {
        {"negative joint count", [](test::SceneDatabaseBuilder& b, const test::SkinRecords& r) { b.i32(r.record, 76, -1); },
         "Skin record refused: negative joint count"},
        {"joints beyond the matrices",
         [](test::SceneDatabaseBuilder& b, const test::SkinRecords& r) { b.i32(r.record, 76, 0x10000000); },
         "Skin record refused: inverse bind matrices"},
        {"joint name missing",
         [](test::SceneDatabaseBuilder& b, const test::SkinRecords& r) { b.unlist(r.jointTable, 4); },
         "Skin record refused: joint name"},
        {"influences beyond the image",
         [](test::SceneDatabaseBuilder& b, const test::SkinRecords& r) { b.i32(r.record, 84, 100000); },
         "Skin record refused: influence records"},
        {"negative influence count",
         [](test::SceneDatabaseBuilder& b, const test::SkinRecords& r) { b.i32(r.record, 84, -6); },
         "Skin record refused: negative influence vertex count"},
        {"joint boxes announced, none there",
         [](test::SceneDatabaseBuilder& b, const test::SkinRecords& r) { b.u32(r.record, 100, 1); },
         "Skin record refused: joint boxes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SceneDatabaseBuilder b;
        const test::SceneDatabaseBuilder::Record controller = skintest::addController(b);
        const test::SkinRecords records = b.skin(skintest::twoJointSkin());
        b.relative(controller, 8, records.record);
        // The damage is done once the record is complete and linked to its controller, and before
        // the file is opened, so it is the only difference from a good file.
        c.spoil(b, records);
        const CColladaDatabase db = openDatabase(std::string(c.name) + ".bsdb", b);
        // Lines left from earlier cases or from opening the file must not satisfy the search
        // below.
        log.lines.clear();
        const SSkinRecord record = skinOf(db);
        // The record exists and converts to true even when damaged; only check() tells whether its
        // contents can be used.
        ASSERT_TRUE(record);
        EXPECT_FALSE(record.check());
        EXPECT_TRUE(logged(log, c.line));
        // Unchecked accessors stay harmless.
        record.getInverseBindMatrix(1);
        record.getJointScopeId(1);
        record.getInfluenceData();
    }
    // A record that refers to nothing fails the check as well.
    EXPECT_FALSE(SSkinRecord().check());
}

// Joints are looked up only when the state asks, below the root, never inside
// another scene-database root; the table is cut or grown to the joint count.
TEST_F(SkinTechniqueTest, BindJointsFindsScopeIdsBelowTheRoot)
{
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    const SSkinRecord record = skinOf(db);
    SSkinState state;
    // The technique works on the state through this pointer, so the test can set flags and read
    // the joint table from outside.
    PlainTechnique technique(&record, &state);

    boost::intrusive_ptr<ScopedNode> root(new ScopedNode("root"));
    boost::intrusive_ptr<ScopedNode> other(new ScopedNode("", scene::ESNT_DATABASE_ROOT));
    boost::intrusive_ptr<ScopedNode> hiddenKnee(new ScopedNode("knee"));
    boost::intrusive_ptr<ScopedNode> group(new ScopedNode("group"));
    boost::intrusive_ptr<ScopedNode> knee(new ScopedNode("knee"));
    // The subtree with its own database root is added first. A search that entered it would meet
    // the hidden knee before the right one, and the address check below would fail.
    root->addChild(other);
    other->addChild(hiddenKnee);
    root->addChild(group);
    group->addChild(knee);

    technique.setRootNode(root.get());
    technique.bindJoints();
    EXPECT_TRUE(state.Joints.empty()); // nothing asked yet

    // Five filled entries for a skin of two joints: the table must shrink, and the entry for the
    // missing hip must become null instead of keeping the old identity matrix.
    state.Joints.assign(5, &core::IdentityMatrix);
    state.Flags = SSkinState::ESF_BIND_JOINTS | SSkinState::ESF_BOX_DIRTY;
    technique.bindJoints();
    ASSERT_EQ(state.Joints.size(), 2u);
    EXPECT_EQ(state.Joints[0], nullptr); // no "hip" below the root
    EXPECT_EQ(state.Joints[1], &knee->getAbsoluteTransformation());
    // Binding clears only its own request; the box flag is left for whoever handles it.
    EXPECT_EQ(state.Flags, std::uint32_t(SSkinState::ESF_BOX_DIRTY));

    // The table keeps addresses: a later move is seen without binding again.
    knee->setPosition(core::vector3df(0, 3, 0));
    // Setting the position changes only the relative placement. The table points to the absolute
    // matrix, which has to be updated before the move shows there.
    knee->updateAbsolutePosition();
    EXPECT_EQ(state.Joints[1]->getTranslation(), core::vector3df(0, 3, 0));

    // Without root every joint is unbound.
    technique.setRootNode(nullptr);
    // The earlier call used up the request, so it must be set again; otherwise the old addresses
    // would stay in the table.
    state.Flags = SSkinState::ESF_BIND_JOINTS;
    technique.bindJoints();
    EXPECT_EQ(state.Joints, std::vector<const core::CMatrix4*>(2, nullptr));

    std::set<std::string> names;
    // The names come from the record, not from bound nodes: hip is reported although no node has
    // it and the root is null. Collecting adds to the set, so a second technique over the same
    // skin leaves it unchanged.
    technique.collectJointNames(names);
    PlainTechnique(&record, &state).collectJointNames(names);
    EXPECT_EQ(names, (std::set<std::string>{"hip", "knee"}));
}

// The output buffer draws the source's streams as they are plus the skin
// streams over one blend-data buffer per skin record, made once, which refers
// to the record's influence data; buffers reaching past that data get none.
TEST_F(SkinTechniqueTest, OutputBuffersShareOneBlendDataBufferPerSkin)
{
    const CColladaDatabase files[] = {
        openDatabase("image.bsdb", skintest::buildSkinDatabase()),
        openDatabase("block.bsdb", skintest::buildOnDemandSkinDatabase().builder),
    };
    for (const CColladaDatabase& db : files) {
        SCOPED_TRACE(db.getResFile()->getPath());
        const SSkinRecord record = skinOf(db);
        ASSERT_TRUE(record.check());
        const boost::intrusive_ptr<scene::IMesh> source = db.createMesh(driver.get(), db.findGeometry("geo"));
        ASSERT_TRUE(source);
        ASSERT_EQ(source->getMeshBufferCount(), 2u);
        res::CRuntimeSlots& slots = db.getResFile()->getRuntimeSlots();

        SSkinState first, second;
        // Both states point to the slots of the same file. That is where the two techniques, which
        // know nothing of each other, find the common blend buffer.
        first.Slots = second.Slots = &slots;
        PlainTechnique a(&record, &first), b(&record, &second);
        SBufferEntry entry0, entry1;
        // The second mesh buffer begins at vertex 3 of the skin, while its own vertices count from
        // 0. This number links the two ways of counting; entry0 keeps its default, since the first
        // buffer begins at the skin's start.
        entry1.FirstInfluenceVertex = 3;
        const boost::intrusive_ptr<scene::CMeshBuffer> in = source->getMeshBuffer(1);
        const boost::intrusive_ptr<scene::CMeshBuffer> out = a.prepareOutputBuffer(in.get(), entry1, record, driver.get());
        ASSERT_TRUE(out);
        EXPECT_EQ(out, entry1.OutputBuffer);
        EXPECT_EQ(out->PrimitiveStream.IndexBuffer, in->PrimitiveStream.IndexBuffer);
        EXPECT_EQ(out->PrimitiveStream.VertexEnd, 3u);
        const video::CVertexStreams& streams = *out->VertexStreams;
        // The two added bits belong to the skin index and skin weight streams.
        EXPECT_EQ(streams.attributeMask, in->VertexStreams->attributeMask | (3u << 27));
        EXPECT_EQ(streams.vertexCount, in->VertexStreams->vertexCount);
        for (std::uint32_t attribute : {video::EVA_POSITION, video::EVA_NORMAL}) {
            const video::SVertexStream& from = in->VertexStreams->streams[in->VertexStreams->findStream(attribute)];
            const video::SVertexStream& to = streams.streams[streams.findStream(attribute)];
            // Sharing the buffer, offset and stride means that no vertex data is copied for the
            // output.
            EXPECT_EQ(to.buffer, from.buffer);
            EXPECT_EQ(to.offset, from.offset);
            EXPECT_EQ(to.stride, from.stride);
        }
        ASSERT_EQ(entry1.SkinIndexStream, streams.findStream(video::EVA_SKIN_INDICES));
        const video::SVertexStream& indices = streams.streams[entry1.SkinIndexStream];
        const video::SVertexStream& weights = streams.streams[streams.findStream(video::EVA_SKIN_WEIGHTS)];
        const boost::intrusive_ptr<video::IBuffer> blend = ISkinTechnique::getBlendDataBuffer(record, &slots);
        ASSERT_TRUE(blend);
        EXPECT_EQ(indices.buffer, blend);
        // Three vertices of 12 bytes are skipped, so the indices start at byte 36 and the weights
        // at 40. Four index bytes and two floats fill the stride of 12 exactly.
        EXPECT_EQ(indices.offset, 3u * 12);
        EXPECT_EQ(indices.valueType, video::EVAVT_UBYTE);
        EXPECT_EQ(indices.componentCount, 4u);
        EXPECT_EQ(indices.stride, 12u);
        EXPECT_EQ(weights.buffer, blend);
        EXPECT_EQ(weights.offset, 3u * 12 + 4);
        EXPECT_EQ(weights.valueType, video::EVAVT_FLOAT);
        EXPECT_EQ(weights.componentCount, 2u);
        // The blend buffer covers all six vertices of the skin, 72 bytes, and not just the three
        // of this mesh buffer; that is what lets both outputs use it.
        EXPECT_EQ(blend->getSize(), 6u * 12);
        EXPECT_EQ(blend->getUsage(), video::EBU_NONE);
        EXPECT_EQ(blend->getClientData(), record.getInfluenceData());
        // The buffer points into the record's memory without owning it, so the file or block
        // behind the record has to outlive the buffer's use.
        EXPECT_FALSE(blend->getState() & video::IBuffer::EBS_OWNS_CLIENT_DATA);

        // A second mesh of the skin and a second preparation make nothing new.
        const std::uint32_t buffers = video::IBuffer::getRegisteredCount();
        ASSERT_TRUE(b.prepareOutputBuffer(source->getMeshBuffer(0).get(), entry0, record, driver.get()));
        EXPECT_EQ(a.prepareOutputBuffer(in.get(), entry1, record, driver.get()), out);
        EXPECT_EQ(video::IBuffer::getRegisteredCount(), buffers);
        EXPECT_EQ(entry0.OutputBuffer->VertexStreams->streams[entry0.SkinIndexStream].buffer, blend);
        EXPECT_EQ(entry0.OutputBuffer->VertexStreams->streams[entry0.SkinIndexStream].offset, 0u);

        // Vertices 4 to 6 of six: no skin streams rather than reads past the data.
        SBufferEntry past;
        past.FirstInfluenceVertex = 4;
        // Three vertices from number 4 on would need seven influence records, and the skin has
        // six.
        EXPECT_FALSE(ISkinTechnique::influencesFit(past, *in, record));
        const boost::intrusive_ptr<scene::CMeshBuffer> refused =
            a.prepareOutputBuffer(in.get(), past, record, driver.get());
        // The output buffer is still made and still has a place for the skin indices, but no
        // buffer is attached there.
        ASSERT_TRUE(refused);
        EXPECT_FALSE(refused->VertexStreams->streams[past.SkinIndexStream].buffer);
        EXPECT_EQ(refused->VertexStreams->getStreamMask() & (3u << 27), 0u);
        EXPECT_EQ(a.prepareOutputBuffer(nullptr, past, record, driver.get()), nullptr);
    }
}

// Value ranges of texture coordinates follow the source's marks.
TEST_F(SkinTechniqueTest, OutputBufferCopiesMarkedValueRanges)
{
    const CColladaDatabase db = openDatabase("skin.bsdb", skintest::buildSkinDatabase());
    const SSkinRecord record = skinOf(db);
    SSkinState state;
    state.Slots = &db.getResFile()->getRuntimeSlots();
    PlainTechnique technique(&record, &state);

    scene::CMeshBuffer source;
    source.VertexStreams = new video::CVertexStreams(3, 0x7u, 2); // Position, TexCoord0, TexCoord1
    source.PrimitiveStream.VertexEnd = 3;
    const float range[6] = {2, 2, 1, 0.5f, 0.5f, 0};
    // Stored for attribute 2, the second texture coordinate set; the mark that follows is what
    // makes the values count.
    std::copy(range, range + 6, source.VertexStreams->getScaleOffset(2));
    source.VertexStreams->flags |= 0x10; // TexCoord1 has a range, TexCoord0 none
    SBufferEntry entry;
    technique.prepareOutputBuffer(&source, entry, record, driver.get());
    video::CVertexStreams& out = *entry.OutputBuffer->VertexStreams;
    EXPECT_EQ(out.flags & 0x18, 0x10);
    EXPECT_TRUE(std::equal(range, range + 6, out.getScaleOffset(2)));

    // Now the marks are wrong the other way round: the output has one that the source lacks, and
    // the source has lost its own. Both must be gone afterwards, so marks are replaced and not
    // merely added.
    out.flags |= 0x8;
    source.VertexStreams->flags &= ~0x10;
    technique.prepareOutputBuffer(&source, entry, record, driver.get());
    // The reference was taken before the second call. It sees the new marks because preparing the
    // same entry again reuses its output streams.
    EXPECT_EQ(out.flags & 0x18, 0);
}
