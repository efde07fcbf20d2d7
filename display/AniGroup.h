// A sprite group (.msp): a creature's body part, 8 directions for every action it holds.
// Actions are read from the file on their first use, so the file stays open.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/ResObject.h"
#include "display/SpriteFormat.h"

class CParticleEmitter;
class CParticleSampleSet;
class IBitmap;
class ICanvas;
class IFileObject;
class IFileSystem;

class CAniGroup : public CResObject {
public:
    CAniGroup();
    virtual ~CAniGroup();
    CAniGroup(const CAniGroup&) = delete;
    CAniGroup& operator=(const CAniGroup&) = delete;

    uint32_t GetResSize() override;
    void Release() override;

    bool Load(IFileSystem* pFileSystem, const char* szFileName, uint32_t dwKey);

    int32_t GetGroupCount() const { return static_cast<int32_t>(m_GroupRecs.size()); }
    // 0 for a group out of range.
    int32_t GetGroupFrameCount(int32_t lGroup) const;
    // Loads the group's action when needed; null out of range or when it cannot be loaded.
    IBitmap* GetFrame(int32_t lGroup, int32_t lIndex);
    // Writes nothing out of range.
    void GetFrameOffset(int32_t lGroup, int32_t lIndex, int32_t& x, int32_t& y) const;
    // 0 out of range.
    int32_t GetFrameWidth(int32_t lGroup, int32_t lIndex) const;
    int32_t GetFrameHeight(int32_t lGroup, int32_t lIndex) const;
    const CColor16* GetPalette() const { return m_pPalette.get(); }
    // The entries the file gives its palette (N); 0 without a palette.
    int32_t GetColorCount() const { return m_pPalette ? m_Info.wColors : 0; }
    uint32_t GetKey() const { return m_dwKey; }

    // A non-zero alpha blends with colour key; a null palette draws with the group's own.
    // With an emitter the part takes the emitter's alpha, and the emitter steps, spawns from
    // the frame's sampled pixels and draws its particles behind the frame.
    void Draw(ICanvas* pCanvas, int32_t x, int32_t y, int32_t lGroup, int32_t lIndex, int32_t lFlags, uint8_t byAlpha,
              const CColor16* pPalette, CParticleEmitter* pEmitter);

private:
    void Clear();
    const SAniFrameRec* FindFrame(int32_t lGroup, int32_t lIndex) const;
    bool LoadAction(size_t nAction);
    bool GetData(uint8_t* pBuffer, uint32_t dwOffset, uint32_t dwLength);
    bool Refuse(const char* szWhy);
    // The frame's sampled points for the emitter's steps; the set is made, for every frame
    // loaded so far, on its first use.
    const std::vector<uint32_t>* GetSamplePoints(const CParticleEmitter& emitter, const SAniFrameRec* pRec);

    uint32_t m_dwKey = 0;
    std::vector<IBitmap*> m_Actions;  // per action: its first frame once loaded
    std::vector<IBitmap*> m_Frames;   // null until their action is loaded
    std::unique_ptr<CColor16[]> m_pPalette;
    SAniGroupInfo m_Info;
    std::vector<SAniGroupRec> m_GroupRecs;
    std::vector<SAniFrameRec> m_FrameRecs;
    IFileObject* m_pFile = nullptr;
    uint32_t m_dwImageOffset = 0;  // H
    std::string m_strFileName;
    // By x step x 65536 + y step.
    std::unordered_map<uint32_t, std::unique_ptr<CParticleSampleSet>> m_SampleSets;
};
