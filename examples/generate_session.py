#!/usr/bin/python3
"""Writes a realistic browser session document of a requested size.

The document has the shape of a browser's session store: open windows with
their tabs, each tab with its back/forward history (entries, nested frames,
form data, scroll positions), pinned and unpinned tabs, closed tabs and
closed windows, cookies, and the session's bookkeeping. Titles and addresses
mix ASCII with accented Latin, Greek, Cyrillic, CJK and emoji, and some
hold quotes, backslashes and control characters that JSON must escape.

The same seed and options always give the same bytes (of a mozLz4 file,
with the same lz4 module: without one its block is stored uncompressed,
and the script says so); nothing outside Python's standard library is
needed. The JSON text is written compactly in UTF-8, as the browser writes
it, and is grown to the target size by adding tabs and history; the last
few hundred bytes are made up exactly by text typed into a form field, so
the size is hit to the byte whenever the target is above the smallest
document the options allow.

Usage examples:
    generate_session.py --size 1MiB --seed 7 -o session.json
    generate_session.py --size 60KiB --seed 1 --format mozlz4 -o s.mozlz4
"""

import argparse
import base64
import json
import random
import re
import sys
import uuid
from urllib.parse import quote

SIZE_UNITS = {"": 1, "b": 1, "k": 1024, "kib": 1024, "m": 1024 ** 2, "mib": 1024 ** 2}
MAX_SIZE = 1024 ** 3
MOZLZ4_MAGIC = b"mozLz40\0"

# The earliest moment the generated session can have been last written, in
# milliseconds; the seed moves it on by up to a day.
SESSION_EPOCH_MS = 1766476800000
DAY_MS = 86_400_000

WIKI_TOPICS = {
    "fr": ("— Wikipédia", ["Château de Versailles", "Élisabeth Vigée Le Brun", "Crème brûlée",
                           "Cité des sciences et de l'industrie", "Forêt de Fontainebleau",
                           "Françoise Sagan", "Œuvre d'art totale", "Île de Ré"]),
    "de": ("– Wikipedia", ["Schloss Neuschwanstein", "Müller-Thurgau", "Straßenbahn Zürich",
                           "Göttingen", "Bärlauch", "Fußball-Weltmeisterschaft 2014", "Löß"]),
    "el": ("— Βικιπαίδεια", ["Ακρόπολη Αθηνών", "Θεσσαλονίκη", "Αριστοτέλης", "Μετέωρα",
                             "Ελληνική γλώσσα"]),
    "ru": ("— Википедия", ["Московский метрополитен", "Санкт-Петербург", "Байкал",
                           "Пушкин, Александр Сергеевич", "Транссибирская магистраль"]),
    "ja": ("- Wikipedia", ["東京スカイツリー", "富士山", "京都市", "新幹線", "寿司"]),
    "zh": ("- 维基百科，自由的百科全书", ["长城", "北京大学", "上海地铁", "汉字"]),
    "en": ("- Wikipedia", ["JSON", "Session (computer science)", "Lempel–Ziv–Welch",
                           "UTF-8", "Back button", "Tab (interface)", "Café au lait"]),
}

SEARCH_QUERIES = ["crème brûlée recette", "Bärlauch Pesto ohne Pinienkerne", "東京 天気",
                  "καιρός Αθήνα", "расписание электричек", "json escape \"quotes\"",
                  "C:\\Windows\\System32 drivers", "lz4 block format", "🦊 emoji list",
                  "naïve café façade", "weekend hikes near Zürich"]

ISSUE_TITLES = ['Path "C:\\Program Files\\" is not escaped', "Crash when a title holds a\ttab",
                "Support for 日本語 file names", "Ünïcödé in branch names breaks the log",
                "Build fails on GCC 12 with -Wpedantic", "Add 🚀 emoji to release notes",
                "Trailing backslash \\ in config is lost", "Log shows a real\nline break",
                "ANSI \x1b[1mbold\x1b[0m codes in the output"]

HEADLINES = [
    ("www.lemonde.fr", "international/article", "Le Monde", [
        "« Nous n'avons pas le choix » : la grève s'étend à l'Île-de-France",
        "À Marseille, les écoles rénovées accueillent leurs premiers élèves",
        "Météo : un épisode cévenol attendu dans le Gard"]),
    ("www.spiegel.de", "wirtschaft", "DER SPIEGEL", [
        "Bahn-Streik: Was Fahrgäste jetzt wissen müssen",
        "Grüne Wärmepumpen – lohnt sich der Umstieg für Ältere?",
        "Überraschung im Bundestag: Gesetz zur Straßenmaut gekippt"]),
    ("www.kathimerini.gr", "society", "Η ΚΑΘΗΜΕΡΙΝΗ", [
        "Νέα μέτρα για την κυκλοφορία στο κέντρο της Αθήνας",
        "Σεισμός 4,2 Ρίχτερ στην Κρήτη"]),
    ("lenta.ru", "news", "Лента.ру", [
        "В Москве открыли новую станцию метро",
        "Синоптики пообещали аномальное тепло в декабре"]),
    ("www.asahi.com", "articles", "朝日新聞デジタル", [
        "新幹線、年末の予約が過去最多に", "東京都、来年度予算案を発表"]),
    ("www.bbc.co.uk", "news", "BBC News", [
        "Storm warning: \"Danger to life\" as winds reach 90mph",
        "The café that serves only crème brûlée"]),
]

VIDEO_TITLES = ["Lo-fi beats to study to 📚🎧", "Making croissants at home 🥐 (full recipe)",
                "Σουβλάκι όπως στην Αθήνα", "Как собрать ПК за 10 минут 💻", "猫のまとめ 🐱🐱",
                "Live: \"Northern lights\" over Tromsø 🌌"]

SHOP_ITEMS = [("www.amazon.de", "Bärlauch-Pesto, 2×190 g : Amazon.de: Lebensmittel"),
              ("www.amazon.fr", "Cafetière à piston 1 L – Inox : Amazon.fr: Cuisine & Maison"),
              ("www.etsy.com", "Hand-knitted scarf \u2013 merino \u201cFjord\u201d | Etsy"),
              ("www.rakuten.co.jp", "【楽天市場】抹茶 100g 京都産")]

# Sites people keep pinned: short histories, long-lived tabs.
PINNED_APPS = [("https://mail.proton.me/u/0/inbox", "Inbox (3) | anne.muller@example.org | Proton Mail"),
               ("https://calendar.google.com/calendar/u/0/r/week", "Google Calendar - Week of 22 December 2025"),
               ("https://app.element.io/#/room/!team:example.org", "Element | Équipe « nettoyage » 💬"),
               ("https://music.youtube.com/", "YouTube Music"),
               ("https://web.whatsapp.com/", "(2) WhatsApp"),
               ("https://todoist.com/app/today", "Today: 5 tasks – Todoist"),
               ("https://github.com/notifications", "Notifications · GitHub")]

LOREM = ("Bonjour, je voudrais savoir si la commande peut encore être modifiée avant "
         "l'expédition ; merci de me tenir au courant. Viele Grüße und einen schönen "
         "Abend. Please also update the delivery address to the one on file").split()
PAD_WORDS = ("thanks again for the quick reply the parcel can be left with the neighbour "
             "at number twelve if nobody answers the door in the afternoon").split()

FAVICON_HOSTS = ["https://fr.wikipedia.org/static/favicon/wikipedia.ico",
                 "https://github.githubassets.com/favicons/favicon.svg",
                 "https://www.lemonde.fr/favicon.ico", "https://www.youtube.com/s/desktop/favicon_144x144.png"]


def parse_size(text):
    """The byte count that `text` names ("2048", "64K", "1.5MiB"); raises ValueError."""
    match = re.fullmatch(r"\s*(\d+(?:\.\d+)?)\s*([A-Za-z]*)\s*", text)
    if not match or match.group(2).lower() not in SIZE_UNITS:
        raise ValueError(f"not a size: {text!r} (use bytes or a K, KiB, M, MiB suffix)")
    size = int(float(match.group(1)) * SIZE_UNITS[match.group(2).lower()])
    if not 0 < size <= MAX_SIZE:
        raise ValueError(f"size out of range: {text!r}")
    return size


def compact(value):
    """The document's compact UTF-8 JSON text, as the browser writes it."""
    return json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode("utf-8")


def text_size(value):
    return len(compact(value))


def default_windows(size):
    for limit, count in ((6 * 1024, 1), (24 * 1024, 2), (256 * 1024, 3), (2 * 1024 ** 2, 4)):
        if size < limit:
            return count
    return 5


def mean_history(size):
    """How long back/forward histories are on average; larger sessions are older ones."""
    for limit, mean in ((16 * 1024, 2.0), (256 * 1024, 4.0), (2 * 1024 ** 2, 6.0)):
        if size < limit:
            return mean
    return 8.0


class SessionGenerator:
    """Builds one session document from a seed, sized to a byte target."""

    def __init__(self, seed, size, windows):
        self.rng = random.Random(seed)
        self.size = size
        self.window_count = windows
        self.mean_entries = mean_history(size)
        self.next_id = self.rng.randint(10, 400)
        self.next_doc = self.rng.randint(1, 50)
        self.next_closed = 0
        self.last_update = SESSION_EPOCH_MS + self.rng.randint(0, DAY_MS) + self.rng.randint(0, 999)
        self.start_time = self.last_update - self.rng.randint(DAY_MS // 12, 3 * DAY_MS)
        self.pad_field = None
        # Small documents start from plain tabs (short addresses, no frames,
        # no inline icons) so that the smallest document stays below their target.
        self.plain = False

    # ---- small values -------------------------------------------------

    def chance(self, p):
        return self.rng.random() < p

    def new_id(self):
        self.next_id += self.rng.randint(1, 3)
        return self.next_id

    def new_doc(self):
        self.next_doc += 1
        return self.next_doc

    def uuid_text(self):
        return "{" + str(uuid.UUID(int=self.rng.getrandbits(128), version=4)) + "}"

    def timestamp(self, max_age_days):
        return self.last_update - self.rng.randint(0, int(max_age_days * DAY_MS))

    def scroll(self):
        return f"0,{self.rng.choice([0, 0, self.rng.randint(1, 400), self.rng.randint(400, 24000)])}"

    def path_text(self, topic):
        """A URL path segment: mostly percent-encoded, sometimes raw as typed."""
        segment = topic.replace(" ", "_")
        return segment if self.chance(0.3) else quote(segment, safe="_(),'-")

    def random_bytes(self, count):
        return self.rng.getrandbits(8 * count).to_bytes(count, "big")

    def data_uri(self):
        raw = self.random_bytes(self.rng.randint(60, 700))
        return "data:image/png;base64," + base64.b64encode(b"\x89PNG\r\n\x1a\n" + raw).decode("ascii")

    def favicon(self):
        return self.data_uri() if not self.plain and self.chance(0.25) else self.rng.choice(FAVICON_HOSTS)

    def principal(self, url):
        if url.startswith("about:") or self.chance(0.15):
            return '{"3":{}}'
        origin = "/".join(url.split("/")[:3]) + "/"
        return json.dumps({"1": {"0": origin}}, separators=(",", ":"), ensure_ascii=False)

    def referrer_info(self, referrer):
        head = bytes.fromhex("041a129f10ce4bda9a0de0279a6d5ed0")
        body = (b"\x00\x00\x00\x00\x00\x00\x00\x00\xc0" + referrer.encode("utf-8")) if referrer else b""
        return base64.b64encode(head + body + b"\x00\x00\x00\x02\x01\x01\x00").decode("ascii")

    def typed_text(self, words=6):
        text = " ".join(self.rng.choice(LOREM) for _ in range(self.rng.randint(2, words)))
        return text + ("\t(2)" if self.chance(0.1) else "") + ("\n" if self.chance(0.1) else "")

    # ---- pages --------------------------------------------------------

    def wiki_page(self):
        lang = self.rng.choice(sorted(WIKI_TOPICS))
        suffix, topics = WIKI_TOPICS[lang]
        topic = self.rng.choice(topics)
        return f"https://{lang}.wikipedia.org/wiki/{self.path_text(topic)}", f"{topic} {suffix}"

    def search_page(self):
        query = self.rng.choice(SEARCH_QUERIES)
        text = query if self.chance(0.25) else quote(query.replace(" ", "+"), safe="+")
        return f"https://duckduckgo.com/?q={text}&t=h_&ia=web", f"{query} at DuckDuckGo"

    def issue_page(self):
        repo = self.rng.choice(["nettoyer/nettoyer", "lz4/lz4", "nlohmann/json", "anne-m/dotfiles"])
        number = self.rng.randint(1, 4200)
        title = self.rng.choice(ISSUE_TITLES)
        return f"https://github.com/{repo}/issues/{number}", f"{title} · Issue #{number} · {repo}"

    def news_page(self):
        host, section, name, titles = self.rng.choice(HEADLINES)
        title = self.rng.choice(titles)
        slug = quote(title.lower().replace(" ", "-")[:40], safe="-")
        url = f"https://{host}/{section}/2025/12/{self.rng.randint(1, 22):02d}/{slug}_{self.rng.randint(10 ** 6, 10 ** 7)}.html"
        return url, f"{title} | {name}"

    def video_page(self):
        video = base64.urlsafe_b64encode(self.rng.getrandbits(66).to_bytes(9, "big")).decode("ascii")[:11]
        return f"https://www.youtube.com/watch?v={video}&t={self.rng.randint(0, 900)}s", \
            f"{self.rng.choice(VIDEO_TITLES)} - YouTube"

    def shop_page(self):
        host, title = self.rng.choice(SHOP_ITEMS)
        return f"https://{host}/dp/B0{self.rng.randint(10 ** 7, 10 ** 8 - 1)}?ref=sr_1_{self.rng.randint(1, 9)}", title

    def local_page(self):
        return self.rng.choice([
            ("file:///home/anne/Documents/r%C3%A9sum%C3%A9-2025.pdf", "résumé-2025.pdf"),
            ("file:///C:/Users/Anne/Downloads/Pr%C3%A4sentation.html", "C:\\Users\\Anne\\Downloads\\Präsentation.html"),
            ("about:blank", ""),
            ("https://例え.テスト/ページ", "例え・テスト — ページ 🎌"),
        ])

    def page(self):
        if self.plain:
            return self.rng.choice([self.issue_page, self.video_page])()
        maker = self.rng.choices(
            [self.wiki_page, self.search_page, self.issue_page, self.news_page,
             self.video_page, self.shop_page, self.local_page],
            weights=[5, 3, 3, 4, 2, 2, 1])[0]
        return maker()

    # ---- history entries ----------------------------------------------

    def frame(self, depth):
        """A nested frame entry, itself holding frames down to `depth` levels."""
        url = self.rng.choice(["https://www.youtube-nocookie.com/embed/x9Zq", "https://ads.example.net/frame?slot=3",
                               "https://platform.twitter.com/widgets/tweet.html", "about:blank",
                               "https://www.openstreetmap.org/export/embed.html?bbox=2.29,48.85,2.30,48.86"])
        child = {"url": url, "ID": self.new_id(), "docshellUUID": self.uuid_text(),
                 "triggeringPrincipal_base64": self.principal(url), "resultPrincipalURI": None,
                 "hasUserInteraction": False, "docIdentifier": self.new_doc(), "persist": True, "cacheKey": 0}
        if self.chance(0.3):
            child["scroll"] = self.scroll()
        if depth > 1 and self.chance(0.35):
            child["children"] = [self.frame(depth - 1) for _ in range(self.rng.randint(1, 2))]
        return child

    def formdata(self, url):
        data = {"url": url, "id": {}, "xpath": {}}
        if self.chance(0.7):
            data["id"][self.rng.choice(["search", "q", "comment", "message"])] = self.typed_text()
        if self.chance(0.4):
            data["id"]["remember"] = self.chance(0.5)
        if self.chance(0.5):
            data["xpath"]["/xhtml:html/xhtml:body/xhtml:form/xhtml:input[@name='email']"] = "anne.muller@example.org"
        if self.chance(0.2):
            data["xpath"]["/xhtml:html/xhtml:body/xhtml:div[2]/xhtml:textarea"] = 'Sagte: "Grüß Gott" \\o/'
        return data

    def entry(self, page, referrer):
        url, title = page
        entry = {"url": url, "title": title}
        if self.chance(0.8):
            entry["charset"] = "UTF-8" if self.chance(0.9) else "windows-1252"
        entry.update({
            "ID": self.new_id(), "docshellUUID": self.uuid_text(),
            "referrerInfo": self.referrer_info(referrer), "originalURI": url, "resultPrincipalURI": None,
            "hasUserInteraction": self.chance(0.7), "triggeringPrincipal_base64": self.principal(url),
            "docIdentifier": self.new_doc(), "persist": True})
        if self.chance(0.7):
            entry["scroll"] = self.scroll()
        if not self.plain and self.chance(0.18):
            entry["children"] = [self.frame(3) for _ in range(self.rng.randint(1, 3))]
        if not self.plain and self.chance(0.12):
            entry["formdata"] = self.formdata(url)
        if self.chance(0.08):
            entry["cacheKey"] = self.rng.randint(1, 2 ** 31)
        if self.chance(0.15):
            entry["presState"] = [{"stateKey": f"0>div>{self.rng.randint(0, 9)}", "scroll": self.scroll()}]
        return entry

    def history(self, count, first_page=None):
        entries, referrer = [], ""
        for i in range(count):
            page = first_page if (i == 0 and first_page) else self.page()
            entries.append(self.entry(page, referrer))
            referrer = page[0] if self.chance(0.6) else ""
        return entries

    def history_length(self):
        return min(50, 1 + int(self.rng.expovariate(1.0 / (self.mean_entries - 1.0))))

    # ---- tabs and windows ---------------------------------------------

    def tab(self, pinned, entries=None, first_page=None):
        """A tab; `pinned` is True, False (written) or None (not written)."""
        history = self.history(entries if entries is not None else self.history_length(), first_page)
        tab = {"entries": history, "lastAccessed": self.timestamp(0.5 if pinned else 20)}
        if pinned is not None:
            tab["pinned"] = pinned
        tab.update({"hidden": (not pinned) and self.chance(0.03), "searchMode": None,
                    "userContextId": self.rng.choice([1, 2, 3, 4]) if self.chance(0.1) else 0,
                    "attributes": {}, "index": self.rng.randint(1, len(history)), "requestedIndex": 0})
        if not self.plain and self.chance(0.15):
            tab["userTypedValue"], tab["userTypedClear"] = self.typed_text(3), self.rng.randint(0, 1)
        if self.chance(0.1):
            tab["zoom"] = {"resolution": self.rng.choice([1.1, 0.8999999761581421, 1.5, 0.67]),
                           "displaySize": {"width": self.rng.choice([1280, 1904, 2544]),
                                           "height": self.rng.choice([689, 961, 1305])}}
        if not self.plain and self.chance(0.05):
            origin = "/".join(history[0]["url"].split("/")[:3])
            tab["storage"] = {origin: {"draft": self.typed_text(12), "lastView": str(self.timestamp(3))}}
        if self.chance(0.9):
            tab["image"] = self.favicon()
        return tab

    def pinned_tab(self):
        history = 1 if self.plain else self.rng.randint(1, 2)
        return self.tab(True, entries=history, first_page=self.rng.choice(PINNED_APPS))

    def unpinned_tab(self, entries=None):
        return self.tab(False if self.chance(0.3) else None, entries)

    def closed_tab(self, entries=None):
        state = self.unpinned_tab(entries)
        self.next_closed += 1
        current = state["entries"][state["index"] - 1]
        closed = {"state": state, "title": current["title"], "image": state.get("image"),
                  "pos": self.rng.randint(0, 12), "closedAt": self.timestamp(2), "closedId": self.next_closed}
        return closed

    def cookie(self):
        host = self.rng.choice([".wikipedia.org", ".github.com", "www.lemonde.fr", ".youtube.com", "mail.proton.me"])
        value = base64.b64encode(self.random_bytes(self.rng.randint(8, 48))).decode("ascii")
        return {"host": host, "value": value, "path": "/", "name": self.rng.choice(["sid", "session", "_ga", "prefs"]),
                "secure": self.chance(0.8), "httponly": self.chance(0.5),
                "expiry": (self.last_update // 1000) + self.rng.randint(3600, 400 * 86400),
                "originAttributes": {"firstPartyDomain": "", "partitionKey": "", "userContextId": 0},
                "sameSite": self.rng.randint(0, 2), "schemeMap": self.rng.choice([1, 2, 3])}

    def geometry(self, index):
        mode = self.rng.choice(["maximized", "normal", "normal", "minimized"]) if index else "maximized"
        if mode == "maximized":
            screen_x = self.rng.choice([-8, -1928, 1912])
            return {"width": 1936, "height": 1056, "screenX": screen_x, "screenY": -8, "sizemode": mode}
        return {"width": self.rng.randint(800, 1600), "height": self.rng.randint(600, 1000),
                "screenX": self.rng.randint(-1900, 1200), "screenY": self.rng.randint(-40, 300), "sizemode": mode}

    def window(self, index, pinned_count):
        window = {"tabs": [self.pinned_tab() for _ in range(pinned_count)], "selected": 1, "_closedTabs": [],
                  "busy": False}
        window.update(self.geometry(index))
        window["zIndex"] = index + 1
        window["title"] = ""
        return window

    def pinned_plan(self):
        """Pinned tabs per window: several in the first, none in the second, a few elsewhere."""
        several = 1 if self.size < 4 * 1024 else 2 if self.size < 16 * 1024 else \
            3 if self.size < 48 * 1024 else self.rng.randint(3, 5)
        return [several if i == 0 else 0 if i == 1 else self.rng.randint(1, 2) for i in range(self.window_count)]

    def finish_window(self, window, last_seen):
        """Selects an unpinned tab when there is one, last seen at `last_seen`, and titles the window after it."""
        tabs = window["tabs"]
        unpinned = [i for i, tab in enumerate(tabs) if tab.get("pinned") is not True]
        selected = self.rng.choice(unpinned) if unpinned else 0
        window["selected"] = selected + 1
        tab = tabs[selected]
        tab["lastAccessed"] = last_seen - self.rng.randint(0, 999)
        window["title"] = tab["entries"][tab["index"] - 1]["title"]

    # ---- the document and its size ------------------------------------

    def skeleton(self):
        self.plain = self.size < 8 * 1024
        windows = [self.window(i, n) for i, n in enumerate(self.pinned_plan())]
        for window in windows:
            window["tabs"].append(self.unpinned_tab(entries=1))
        self.plain = False
        pad_tab = windows[0]["tabs"][-1]
        first = pad_tab["entries"][0]
        first["formdata"] = {"url": first["url"], "id": {"comment": ""}, "xpath": {}}
        self.pad_field = first["formdata"]["id"]
        if len(windows) > 1:
            windows[1]["cookies"] = []
        return {"version": ["session", 1], "windows": windows, "selectedWindow": 1, "_closedWindows": [],
                "session": {"lastUpdate": self.last_update, "startTime": self.start_time, "recentCrashes": 0},
                "global": {"sidebarWidth": 300.5, "devicePixelRatio": 1.25, "lastSessionCrashed": False,
                           "extData": {"theme": "dark", "tabGroupsVersion": 2}},
                "cookies": []}

    def fill(self, choose, make, small, limit):
        """Appends items from `make` to the lists that `choose` names while they fit in `limit` bytes.

        `choose` gives the list for the next item. When an item does not fit,
        one item from `small` is tried instead before giving up. Returns the
        bytes added, commas included.
        """
        used = 0
        while True:
            target = choose()
            for maker in (make, small):
                item = maker()
                cost = text_size(item) + (1 if target else 0)
                if used + cost <= limit:
                    break
            else:
                return used
            target.append(item)
            used += cost

    def closed_window(self, budget):
        window = self.window(self.rng.randint(1, 3), 0)
        window["tabs"].append(self.unpinned_tab(entries=1))
        window["closedAt"] = self.timestamp(5)
        self.next_closed += 1
        window["closedId"] = self.next_closed
        used = text_size(window)
        used += self.fill(lambda: window["tabs"], self.unpinned_tab, lambda: self.unpinned_tab(1), budget - used)
        self.finish_window(window, window["closedAt"])
        return window

    def grow(self, doc, budget):
        """Spends `budget` bytes: cookies, closed windows, closed tabs, then open tabs."""
        windows = doc["windows"]
        spent = self.fill(lambda: doc["cookies"], self.cookie, self.cookie, budget * 0.02)
        if len(windows) > 1:
            window_cookies = windows[1]["cookies"]
            spent += self.fill(lambda: window_cookies, self.cookie, self.cookie, budget * 0.01)
        if self.size >= 12 * 1024:
            closed_count = 1 if self.size < 32 * 1024 else 2 if self.size < 512 * 1024 else 3
            share = budget * 0.10 / closed_count
            for _ in range(closed_count):
                window = self.closed_window(share - 1)
                doc["_closedWindows"].append(window)
                spent += text_size(window) + 1
        for window in windows:
            spent += self.fill(lambda: window["_closedTabs"], self.closed_tab, lambda: self.closed_tab(1),
                               budget * 0.10 / len(windows))
        weights = ([3.0, 2.0] + [1.5] * len(windows))[:len(windows)]
        pick = lambda: windows[self.rng.choices(range(len(windows)), weights=weights)[0]]["tabs"]
        self.fill(pick, self.unpinned_tab, lambda: self.unpinned_tab(1), budget - spent)

    def pad(self, doc):
        """Types text into the reserved form field so the text is exactly the target size."""
        gap = self.size - text_size(doc)
        if gap <= 0:
            return
        words, length = [], 0
        while length < gap:
            word = self.rng.choice(PAD_WORDS)
            words.append(word)
            length += len(word) + 1
        self.pad_field["comment"] = " ".join(words)[:gap].rstrip().ljust(gap, ".")

    def document(self):
        doc = self.skeleton()
        # Room for what is settled after growing: window titles and selections.
        reserve = 160 * len(doc["windows"]) + 64
        self.grow(doc, self.size - text_size(doc) - reserve)
        for window in doc["windows"]:
            self.finish_window(window, self.last_update)
        doc["selectedWindow"] = self.rng.randint(1, len(doc["windows"]))
        self.pad(doc)
        return doc


def literal_block(data):
    """`data` as one LZ4 block that holds it all as literals, uncompressed.

    The block is a single sequence: a token whose high nibble is the literal
    length (15 and then bytes of 255 and a last one below 255 for more),
    the literals, and no match, which the format allows for a block's last
    sequence.
    """
    if len(data) < 15:
        return bytes([len(data) << 4]) + data
    more = len(data) - 15
    return b"\xf0" + b"\xff" * (more // 255) + bytes([more % 255]) + data


def mozlz4(text):
    """`text` in the mozLz4 container: magic, size as uint32 LE, one raw LZ4 block.

    The block is compressed by the lz4 module where Python has it (Debian's
    python3-lz4), and stored as literals otherwise, which any reader of the
    format takes as well.
    """
    try:
        import lz4.block
    except ImportError:
        print("generate_session.py: no lz4 module (python3-lz4), so the LZ4 block is stored uncompressed",
              file=sys.stderr)
        block = literal_block(text)
    else:
        block = lz4.block.compress(text, store_size=False)
    return MOZLZ4_MAGIC + len(text).to_bytes(4, "little") + block


def statistics(doc, text):
    windows = doc["windows"]
    tabs = [len(w["tabs"]) for w in windows]
    pinned = [sum(1 for t in w["tabs"] if t.get("pinned") is True) for w in windows]
    closed_tabs = sum(len(w["_closedTabs"]) for w in windows)
    closed_window_tabs = [len(w["tabs"]) for w in doc["_closedWindows"]]
    entries = sum(len(t["entries"]) for w in windows for t in w["tabs"])
    return (f"{len(text)} bytes of JSON; {len(windows)} windows; tabs per window {tabs} "
            f"({sum(tabs)} in all, {entries} history entries); pinned per window {pinned} "
            f"({sum(pinned)} in all); {len(closed_window_tabs)} closed windows (tabs {closed_window_tabs}); "
            f"{closed_tabs} closed tabs; {len(doc['cookies'])} cookies")


def main():
    parser = argparse.ArgumentParser(description="Write a realistic browser session document.")
    parser.add_argument("--size", default="64KiB", help="target size of the JSON text (bytes, K, KiB, M, MiB)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the generator (default 1)")
    parser.add_argument("--windows", type=int, help="number of open windows (default chosen from the size)")
    parser.add_argument("--format", choices=["json", "mozlz4"], default="json", help="output format")
    parser.add_argument("-o", "--output", help="output file (default standard output)")
    parser.add_argument("--stats", action="store_true", help="describe the document on standard error")
    args = parser.parse_args()
    try:
        size = parse_size(args.size)
    except ValueError as error:
        parser.error(str(error))
    windows = args.windows if args.windows is not None else default_windows(size)
    if windows < 1:
        parser.error("--windows must be at least 1")

    doc = SessionGenerator(args.seed, size, windows).document()
    text = compact(doc)
    if len(text) > size:
        print(f"generate_session.py: {size} bytes is below the smallest such document; wrote {len(text)}",
              file=sys.stderr)
    data = mozlz4(text) if args.format == "mozlz4" else text
    if args.output:
        with open(args.output, "wb") as out:
            out.write(data)
    else:
        sys.stdout.buffer.write(data)
    if args.stats:
        print(statistics(doc, text), file=sys.stderr)


if __name__ == "__main__":
    main()
