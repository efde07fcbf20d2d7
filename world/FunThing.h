// The questions skills, AI, things and input keep asking about the battle map: which creature
// a UID names or stands on a tile, whether a tile is free, whether two sides are enemies and
// how healthy a creature is.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"
#include "world/CrtPropValue.h"

class CMapTile;
class CViewThing;
class ICreature;
class IMapThing;
class IMonster;

// The guard zone of the moment, the newest of those standing; null while none stands.
extern CViewThing* g_pCurHuZhao;
// The creature that zone guards: hits meant for the zone go to it, and the zone refuses them.
extern ICreature* g_pHuZhaoTarget;
// Guard zones as they are raised and fall. Several may stand at once, each over its own cells
// and for its own creature; the globals above follow the newest that stands.
void Fun_AddHuZhao(CViewThing* pZone, ICreature* pGuarded, std::vector<POINT> vecCells);
void Fun_RemoveHuZhao(CViewThing* pZone);

// Null for UID 0, an unknown UID, a thing of another sort, or one being destroyed.
ICreature* Fun_GetCreature(int32_t lUID);
ICreature* Fun_GetActor(int32_t lUID);
ICreature* Fun_GetMonster(int32_t lUID);
IMapThing* Fun_GetMagicEleDam(int32_t lUID);
// Whether the UID still names that very thing, after a call that may have deleted it.
bool Fun_IsAlive(int32_t lUID, const IMapThing* pThing);

// Camp 0 is nobody's enemy and nobody's friend.
bool Fun_IsEnemyCamp(int32_t lCamp, ICreature* pCrt);
bool Fun_IsSameCamp(int32_t lCamp, ICreature* pCrt);
bool Fun_IsEnemy(ICreature* pA, ICreature* pB);
bool Fun_IsFriend(ICreature* pA, ICreature* pB);
// Relation 0 enemies, 1 the same side, 2 any side; false for null.
bool Fun_CheckCamp(ICreature* pCrt, int32_t lCamp, int32_t lRelation);
// 0 always holds; p > 0 asks above p percent, p < 0 below -p percent.
bool Fun_CheckHPPercent(ICreature* pCrt, int32_t lPercent);

// Walks the tile's items from the index and leaves it past the creature returned.
ICreature* Fun_GetNextCreatureAtTile(const POINT& ptTile, int32_t& lIndex);
ICreature* Fun_GetCreatureAtTileByCamp(const POINT& ptTile, CrtCamp eCamp);
ICreature* Fun_GetActorInTile(const CMapTile* pTile);
ICreature* Fun_GetActorAtTile(const POINT& ptTile);
// Null and blocked tiles are never free.
bool Fun_IsTileFreeOfMonster(const CMapTile* pTile);
bool Fun_IsTileFreeOfActor(const CMapTile* pTile);
// Blocking does not matter to a box.
bool Fun_IsTileFreeOfBox(const POINT& ptTile);
// The nearest tile free of boxes within 8 rings; false leaves the last point tried.
bool Fun_FindNearFreeTile(POINT& ptTile);
// The newest standing zone over the shielded tile, and the creature a standing zone guards.
IMapThing* Fun_GetHuZhaoAtTile(const POINT& ptTile);
ICreature* Fun_GetHuZhaoTarget(const IMapThing* pZone);
// The gate monster (id 99) standing on the tile, or null.
IMonster* Fun_GetMonster99AtTile(const POINT& ptTile);
// How many 16-pixel steps of height lie between two things standing on b's column in a's row:
// 0 within 16 pixels, else the distance over 16 rounded up; 0 for a missing thing or map.
int32_t Fun_GetThingYSteps(IMapThing* pA, IMapThing* pB);
// (0, 0), then rings 1..r of 8i offsets each.
std::vector<POINT> Fun_MakeRingOffsets(int32_t lRadius);
