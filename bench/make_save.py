#!/usr/bin/env python3
"""Writes a save slot into a data directory's prefs.json, in the game's own save format, so that
benchmarks and screenshot scripts can start from a chosen campaign without any hidden command.

    make_save.py DATA_DIR --map MAP.json [--slot 1] [--soldiers 24] [--target 57] [--force 21]
                 [--last-enemy] [--day D] [--kills-each K] [--check-prefix Skm] [--stats]

MAP.json is the "map" array of the automation's `state` report (a new game's map, say). The squad
stands on the start sector 56 and the target sector gets the given enemy force; with --last-enemy
every other sector is freed, so winning at the target ends the campaign.

The game refuses saves that play cannot reach, so the campaign keeps to its rules: three soldiers
on day 1 and at most one recruit a day, each battle one day, kills no more than the enemies met
(21 at most a battle), items no more than the squad brought and one found a day. The day is at
least the first on which such a squad can stand (--day only raises it).

The stored value is content + "[" + MD5(check prefix + content); content is six '{'-separated
fields (description, player sector, day, soldiers, map, spare items), every list value ending
with '}'. The check prefix is the build's SKIRMORA_SAVE_CHECK_PREFIX (settings/build-settings.cmake).
"""

import argparse
import hashlib
import json
import os
import time

START_SECTOR = 56
# The game's own limits (SaveGameCodec): the start squad, items a soldier carries, the strongest force.
START_SOLDIERS = 3
ITEMS_PER_SOLDIER = 3
MAX_ENEMY_FORCE = 21

# Names of our own for the bench squad; any text without '{', '}' or '[' will do.
NAMES = ['Ada Brandt', 'Bram Oaks', 'Cleo Finch', 'Dario Venn', 'Edda Marsh', 'Falk Rowan',
         'Gwen Tally', 'Hugo Crane', 'Ilse Wren', 'Joss Kettle', 'Kira Dune', 'Lenz Harrow',
         'Mira Stone', 'Nils Ashby', 'Olga Pike', 'Piet Morrow', 'Quinn Dale', 'Rosa Flint',
         'Sven Holt', 'Tess Lark', 'Ugo Bramble', 'Vera Cole', 'Wim Storr', 'Yara Fenn']


def squad(count, kills_each):
    soldiers = []
    for i in range(count):
        soldiers.append({
            'name': NAMES[i % len(NAMES)] + ('' if i < len(NAMES) else ' ' + str(i // len(NAMES) + 1)),
            'head': i % 16, 'body': 0,  # the squad's own body look; enemies and the boss have theirs
            # Every kind of weapon, shield and helmet shows up somewhere in the line.
            'weapon': i % 16, 'shield': i % 8, 'helmet': (i * 3) % 8,
            'hp': 100 - (i * 7) % 45,
            'kills': (i * 5) % 13 if kills_each is None else kills_each + i % 5,
        })
        # Enough battles for the kills.
        soldiers[-1]['battles'] = max(1 + i % 6, -(-soldiers[-1]['kills'] // MAX_ENEMY_FORCE))
    return soldiers


def least_day(soldiers, items):
    """The first day on which play can reach this squad and these spare items."""
    worn = sum(1 for s in soldiers for slot in ('weapon', 'shield', 'helmet') if s[slot] >= 0)
    spare = sum(amount for _, _, amount in items)
    later_days = max(len(soldiers) - START_SOLDIERS, max(s['battles'] for s in soldiers),
                     worn + spare - ITEMS_PER_SOLDIER * len(soldiers), 0)
    return 1 + later_days


def content(description, player_sector, day, soldiers, sectors, items):
    def values(vals):
        return ''.join(str(v) + '}' for v in vals)

    soldier_field = ''.join(values([s['name'], s['head'], s['body'], s['weapon'], s['shield'], s['helmet'],
                                    s['hp'], s['battles'], s['kills']]) for s in soldiers)
    map_field = ''.join(values([s['enemyForce'], s['lootChance'], 1 if s['passable'] else 0,
                                s['recruitChance']]) for s in sectors)
    item_field = ''.join(values([t, sprite, amount]) for t, sprite, amount in items)
    return '{'.join([description, str(player_sector), str(day), soldier_field, map_field, item_field])


def main():
    parser = argparse.ArgumentParser(description='Writes a save slot for benchmarks and screenshots.')
    parser.add_argument('data_dir')
    parser.add_argument('--map', required=True, help='the "map" array of a state report, as JSON')
    parser.add_argument('--slot', type=int, default=1)
    parser.add_argument('--soldiers', type=int, default=24)
    parser.add_argument('--target', type=int, default=57, help='sector next to the start sector')
    parser.add_argument('--force', type=int, default=21, help="the target sector's enemy force")
    parser.add_argument('--last-enemy', action='store_true', help='free every sector but the target')
    parser.add_argument('--day', type=int, default=1, help='raised to the least day the squad needs')
    parser.add_argument('--check-prefix', default='Skm')
    parser.add_argument('--kills-each', type=int, help="every soldier's kills so far (about)")
    parser.add_argument('--stats', action='store_true',
                        help='also store lifetime statistics and a best run, for the statistics page')
    args = parser.parse_args()

    with open(args.map) as f:
        sectors = json.load(f)
    if len(sectors) != 64:
        raise SystemExit('make_save: the map needs 64 sectors, got %d' % len(sectors))
    for i, s in enumerate(sectors):
        if args.last_enemy and s['passable']:
            s['enemyForce'] = 0
        if i == args.target:
            s['passable'] = True
            s['enemyForce'] = args.force
    sectors[START_SECTOR]['passable'] = True
    sectors[START_SECTOR]['enemyForce'] = 0
    # Some scavenging left on the squad's own sector, so resting there has something to offer.
    sectors[START_SECTOR]['lootChance'] = max(sectors[START_SECTOR]['lootChance'], 60)
    sectors[START_SECTOR]['recruitChance'] = max(sectors[START_SECTOR]['recruitChance'], 45)

    soldiers = squad(args.soldiers, args.kills_each)
    # A few spare items, so the inventory has rows: (type, spriteId, amount).
    items = [(0, 3, 2), (0, 9, 1), (1, 5, 1), (2, 6, 3)]
    args.day = max(args.day, least_day(soldiers, items))
    passable = sum(1 for s in sectors if s['passable'])
    cleared = sum(1 for s in sectors if s['passable'] and s['enemyForce'] == 0) - 1
    description = time.strftime('%d.%m.%Y, %H:%M') + '  -  Day %d, %d Soldiers, %d/%d Sectors' % (
        args.day, len(soldiers), cleared, passable)
    body = content(description, START_SECTOR, args.day, soldiers, sectors, items)
    stored = body + '[' + hashlib.md5((args.check_prefix + body).encode('utf-8')).hexdigest()

    os.makedirs(args.data_dir, exist_ok=True)
    path = os.path.join(args.data_dir, 'prefs.json')
    prefs = {}
    if os.path.exists(path):
        with open(path) as f:
            prefs = json.load(f)
    prefs['sg_%d' % args.slot] = {'s': stored}
    if args.stats:
        # Lifetime kills, deaths, days ("at") and the best finished campaign ("br").
        for key, value in (('atki_', 1204), ('atde_', 57), ('atda_', 171), ('brki_', 331), ('brde_', 12),
                           ('brda_', 58)):
            prefs[key] = {'i': value}
    with open(path + '.tmp', 'w') as f:
        json.dump(prefs, f, indent='\t', ensure_ascii=False)
    os.replace(path + '.tmp', path)


if __name__ == '__main__':
    main()
