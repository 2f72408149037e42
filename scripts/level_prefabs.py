#!/usr/bin/env python3
# Writes the shared level prefabs from the stand-in levels they copy: data/prefabs/Levels/BoardLevel
# from data/scenes/Level6 and data/prefabs/Levels/Arena from data/scenes/Arena4. A prefab has one
# root, so every object at the scene's root becomes a child of the root "Level"; the scene's
# header comment and its resources (scenes only) are left out. Run it from the checkout after a
# change of either level. Usage: scripts/level_prefabs.py
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
SECTION = re.compile(r'(?m)^(?=\[\[(?:object|material|font|audio_clip)\]\]\n)')

HEADERS = {
    'BoardLevel': '''# A match level's whole content as one prefab, for the levels of the central manager's scene
# tables (Level1 to Level5 and the B and C levels): the stand-in match level's board
# (data/scenes/Level6) with its HUD, level start, camera rig with the main camera's screen effects,
# match set-up, board, clock, carriers, hazards, goal bays, walls, spawners, rows and carry
# indicator, all below one root. A level's scene file instances it and names the level's
# resources. Written by scripts/level_prefabs.py. (docs/scene-format.md)
''',
    'Arena': '''# The arena of game mode 5 as one prefab, for the arenas of the central manager's scene table
# (Arena1 to Arena3): the stand-in arena's content (data/scenes/Arena4) with its HUD, level start,
# camera with its screen effects, match set-up with the attachment template, board with its item
# and bonus, clock, carriers, hazards, goal bays, walls, spawners and rows, all below one root. An
# arena's scene file instances it and names the level's resources. Written by
# scripts/level_prefabs.py. (docs/scene-format.md)
''',
}


def make(scene, prefab):
    source = (ROOT / 'data/scenes' / f'{scene}.scene.toml').read_text()
    body = source.split('\n\n', 1)[1]
    body = body[:body.index('[resources]')].rstrip() + '\n'
    out = []
    for section in SECTION.split(body):
        if section.startswith('[[object]]\n'):
            head = section.split('[[object.component]]')[0]
            if not re.search(r'(?m)^parent = ', head):
                lines = section.split('\n')
                at = next(i for i, line in enumerate(lines) if line.startswith('name = '))
                lines.insert(at + 1, 'parent = "level"')
                section = '\n'.join(lines)
        out.append(section)
    text = HEADERS[prefab] + '\n[[object]]\nid = "level"\nname = "Level"\n\n' + ''.join(out)
    (ROOT / 'data/prefabs/Levels' / f'{prefab}.prefab.toml').write_text(text)


make('Level6', 'BoardLevel')
make('Arena4', 'Arena')
