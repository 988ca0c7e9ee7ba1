// The page around kifuban: the canvas and its letterbox, the keys (keyboard and on-screen),
// Web Audio, SGF files dropped or chosen, the user's games as SGF, and window.kifuban for
// the page's own scripts and the tests. The program's side of it is platform/web/.
"use strict";

(function () {
    const Width = 640;
    const Height = 350;
    // Square waves are loud: a moderate volume.
    const Volume = 0.06;
    // The audio device is let go after this long without a tone, so that nothing runs in
    // the page while it waits.
    const AudioIdleMs = 2000;
    const FileDropped = 0xfe;

    const scans = {
        ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
        Home: 71, PageUp: 73, End: 79, PageDown: 81, Insert: 82, Delete: 83,
    };
    const characters = { Enter: 13, Escape: 27, Backspace: 8, Tab: 9 };

    // What the program takes from the page (platform/web/web_page.cpp calls these).
    const page = {
        keys: [],
        keysTaken: 0,
        sleeps: 0,
        reading: false,
        wake: null,
        storageDirty: false,
        storageBroken: false,
        lastDroppedPath: "",
        snapshotPixels: new Uint8Array(Width * Height),
        snapshotMode: "text80",
        // The test hook on the audio side: every tone the program queued, as
        // [startMs, frequencyHz, durationMs] on the page's clock.
        toneLog: [],
        audio: null,
        audioGain: null,
        audioStartedAt: Infinity,
        audioIdleTimer: null,
        lastToneEnd: 0,
        canvasContext: null,
        lineElement: null,
    };

    // Only the rows that changed are put on the canvas (a blink redraws a few text rows).
    page.showPicture = function (rgba, firstRow, lastRow) {
        const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, Width * Height * 4);
        page.canvasContext.putImageData(new ImageData(pixels, Width, Height), 0, 0,
            0, firstRow, Width, lastRow - firstRow + 1);
    };

    page.setSnapshot = function (colours, mode) {
        page.snapshotPixels.set(colours);
        page.snapshotMode = mode;
    };

    page.takeKey = function () {
        const key = page.keys.shift();
        if (key) {
            ++page.keysTaken;
            if (key.path)
                page.lastDroppedPath = key.path;
        }
        return key;
    };

    page.sleep = function (deadline, wakeOnKey) {
        ++page.sleeps;
        return new Promise(resolve => {
            if (wakeOnKey && page.keys.length > 0) {
                resolve();
                return;
            }
            let timer = null;
            const done = () => {
                if (timer !== null)
                    clearTimeout(timer);
                page.wake = null;
                resolve();
            };
            if (wakeOnKey) {
                page.wake = done;
                page.waitingSince = performance.now();
            }
            if (deadline >= 0) {
                // Rounded up: a wait that ends just short of its time would only come back.
                const ms = Math.max(0, Math.ceil(deadline - performance.now()));
                timer = setTimeout(done, ms);
            }
        });
    };

    page.tone = function (frequency, start, duration) {
        if (page.toneLog.length >= 100000)
            page.toneLog.splice(0, 50000);
        page.toneLog.push([start, frequency, duration]);
        page.lastToneEnd = Math.max(page.lastToneEnd, start + duration);
        const audio = page.audio;
        // Tones due before audio could start are not heard; rests above hearing neither.
        if (!audio || start < page.audioStartedAt || frequency >= 20000)
            return;
        const play = () => {
            const at = Math.max(audio.currentTime,
                audio.currentTime + (start - performance.now()) / 1000);
            const oscillator = audio.createOscillator();
            oscillator.type = "square";
            oscillator.frequency.value = frequency;
            oscillator.connect(page.audioGain);
            oscillator.start(at);
            oscillator.stop(at + duration / 1000);
        };
        if (audio.state === "running") {
            play();
        } else {
            audio.resume().then(play, () => {});
        }
        planAudioRest();
    };

    function planAudioRest() {
        if (page.audioIdleTimer !== null)
            clearTimeout(page.audioIdleTimer);
        const ms = Math.max(0, page.lastToneEnd - performance.now()) + AudioIdleMs;
        page.audioIdleTimer = setTimeout(() => {
            page.audioIdleTimer = null;
            if (page.audio && performance.now() >= page.lastToneEnd)
                page.audio.suspend().catch(() => {});
        }, ms);
    }

    // Browsers start audio only from a gesture: the first key, click or touch.
    function startAudio() {
        if (page.audio)
            return;
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context)
            return;
        try {
            page.audio = new Context();
            page.audioGain = page.audio.createGain();
            page.audioGain.gain.value = Volume;
            page.audioGain.connect(page.audio.destination);
            page.audioStartedAt = performance.now();
            planAudioRest();
        } catch (error) {
            page.audio = null;
        }
    }

    page.showLine = function (line) {
        if (page.lineElement)
            page.lineElement.textContent = line;
    };

    page.markReady = function () {
        window.kifuban.readyAt = performance.now();
        window.kifuban.ready = true;
        document.documentElement.classList.add("kifuban-ready");
    };

    page.markEnded = function (status) {
        window.kifuban.ended = status;
        if (status === 0)
            page.showLine("kifuban has ended: reload the page to start it again.");
    };

    function push(key) {
        page.keys.push(key);
        if (page.wake)
            page.wake();
    }

    // A key as the program takes it, or null for one it does not use.
    function keyOf(event) {
        if (event.key in characters)
            return { code: characters[event.key], scan: 0 };
        if (event.key in scans)
            return { code: 0, scan: scans[event.key] };
        const f = /^F([1-9]|10)$/.exec(event.key);
        if (f)
            return { code: 0, scan: 58 + Number(f[1]) };
        if (event.ctrlKey || event.metaKey || event.altKey)
            return null;
        const code = event.key.codePointAt(0);
        if (code !== undefined && String.fromCodePoint(code) === event.key && code >= 32)
            return { code: code, scan: 0 };
        return null;
    }

    function toggleFullscreen() {
        const frame = document.getElementById("frame");
        if (document.fullscreenElement) {
            document.exitFullscreen().catch(() => {});
        } else if (frame.requestFullscreen) {
            frame.requestFullscreen().catch(() => {});
        }
    }

    function onKeyDown(event) {
        startAudio();
        if (event.key === "Enter" && event.altKey) {
            event.preventDefault();
            if (!event.repeat)
                toggleFullscreen();
            return;
        }
        const key = keyOf(event);
        if (!key)
            return;
        // The keys the program uses are its own: no scrolling, no going back, no moving
        // the focus.
        event.preventDefault();
        // A held key repeats faster than the program steps: a repeat is taken only while
        // the program waits for a key and none is waiting, so that it stops when the key
        // is let go. Keys actually pressed are all kept, in order.
        if (event.repeat && (!page.reading || page.keys.length > 0))
            return;
        push(key);
    }

    // The letterbox: the largest 4:3 picture that fits the frame, centred.
    function fit() {
        const frame = document.getElementById("frame");
        const canvas = document.getElementById("screen");
        const w = frame.clientWidth;
        const h = frame.clientHeight;
        let width = w;
        let height = Math.floor(w * 3 / 4);
        if (height > h) {
            height = h;
            width = Math.floor(h * 4 / 3);
        }
        canvas.style.width = width + "px";
        canvas.style.height = height + "px";
    }

    // A file dropped on the page or chosen with the file button: into the file system,
    // then to the program among its keys, as the window gives it a dropped file.
    function openFile(file) {
        file.arrayBuffer().then(bytes => {
            const name = file.name.replace(/[\/\\]/g, "_") || "game.sgf";
            const FS = window.Module.FS;
            FS.mkdirTree("/dropped");
            const path = "/dropped/" + name;
            FS.writeFile(path, new Uint8Array(bytes));
            push({ code: 0, scan: FileDropped, path: path });
        }, error => page.showLine("kifuban: cannot read " + file.name + ": " + error));
    }

    function takeString(pointer) {
        const Module = window.Module;
        const text = Module.UTF8ToString ? Module.UTF8ToString(pointer) : utf8At(pointer);
        Module._free(pointer);
        return text;
    }

    function utf8At(pointer) {
        const heap = window.Module.HEAPU8;
        let end = pointer;
        while (heap[end] !== 0)
            ++end;
        return new TextDecoder().decode(heap.subarray(pointer, end));
    }

    function withString(text, call) {
        const Module = window.Module;
        const bytes = new TextEncoder().encode(text);
        const pointer = Module._malloc(bytes.length + 1);
        Module.HEAPU8.set(bytes, pointer);
        Module.HEAPU8[pointer + bytes.length] = 0;
        try {
            return call(pointer);
        } finally {
            Module._free(pointer);
        }
    }

    // The user's games: [{file, title}] from the program's index.
    function userGames() {
        const Module = window.Module;
        if (!window.kifuban.ready)
            return [];
        return takeString(Module._kifuban_user_games()).split("\n").filter(l => l).map(line => {
            const [file, title] = line.split("\t");
            return { file: file, title: title };
        });
    }

    // One of them as SGF (what kifuban-sgf export writes); throws with the reason.
    function exportGame(file) {
        const sgf = withString(file, p => takeString(window.Module._kifuban_export_user_game(p)));
        if (sgf.startsWith("!"))
            throw new Error(sgf.slice(1));
        return sgf;
    }

    // The list of the user's games, each a link that downloads it as SGF.
    function listUserGames(list) {
        list.textContent = "";
        if (!window.kifuban.ready) {
            list.textContent = "kifuban is still starting.";
            return;
        }
        const games = userGames();
        if (games.length === 0) {
            list.textContent = "You have recorded no games yet.";
            return;
        }
        for (const game of games) {
            const item = document.createElement("li");
            const link = document.createElement("a");
            link.href = "#";
            link.textContent = game.title;
            link.addEventListener("click", event => {
                event.preventDefault();
                let sgf;
                try {
                    sgf = exportGame(game.file);
                } catch (error) {
                    page.showLine("kifuban: " + error.message);
                    return;
                }
                const blob = new Blob([sgf], { type: "application/x-go-sgf" });
                const a = document.createElement("a");
                a.href = URL.createObjectURL(blob);
                a.download = game.file.replace(/\.GAM$/, "") + ".sgf";
                document.body.appendChild(a);
                a.click();
                a.remove();
                setTimeout(() => URL.revokeObjectURL(a.href), 0);
            });
            item.appendChild(link);
            list.appendChild(item);
        }
    }

    function setUpControls() {
        document.addEventListener("keydown", onKeyDown);
        document.addEventListener("pointerdown", startAudio);
        document.addEventListener("touchstart", startAudio, { passive: true });
        window.addEventListener("resize", fit);
        document.addEventListener("fullscreenchange", fit);
        if (window.ResizeObserver)
            new ResizeObserver(fit).observe(document.getElementById("frame"));
        fit();

        const full = document.getElementById("fullscreen");
        if (full)
            full.addEventListener("click", toggleFullscreen);

        // The on-screen keys give the same keys as the keyboard.
        const touch = document.getElementById("touchkeys");
        if (touch) {
            const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
            if (coarse || "ontouchstart" in window)
                touch.hidden = false;
            const typing = document.getElementById("typing");
            for (const button of touch.querySelectorAll("button[data-key]")) {
                button.addEventListener("click", event => {
                    event.preventDefault();
                    startAudio();
                    const name = button.dataset.key;
                    if (name in characters) {
                        push({ code: characters[name], scan: 0 });
                    } else if (name in scans) {
                        push({ code: 0, scan: scans[name] });
                    } else {
                        push({ code: name.codePointAt(0), scan: 0 });
                    }
                });
            }
            // The device's own keyboard, for the menus and the details form.
            const keyboardButton = document.getElementById("devicekeyboard");
            if (keyboardButton && typing) {
                keyboardButton.addEventListener("click", () => typing.focus());
                typing.addEventListener("input", event => {
                    for (const c of event.data || typing.value)
                        push({ code: c.codePointAt(0), scan: 0 });
                    typing.value = "";
                });
            }
        }

        const chooser = document.getElementById("choosefile");
        if (chooser) {
            chooser.addEventListener("change", () => {
                if (chooser.files.length > 0)
                    openFile(chooser.files[0]);
                chooser.value = "";
            });
        }
        document.addEventListener("dragover", event => event.preventDefault());
        document.addEventListener("drop", event => {
            event.preventDefault();
            const files = event.dataTransfer && event.dataTransfer.files;
            if (files && files.length > 0)
                openFile(files[0]);
        });

        const games = document.getElementById("mygames");
        if (games) {
            games.addEventListener("toggle", () => {
                if (games.open)
                    listUserGames(games.querySelector("ul"));
            });
        }
    }

    // The SGF game the player replays: ?sgf=URL, else the first inline
    // <script type="application/x-go-sgf"> of the page.
    function fetchGame(sgf) {
        if (sgf !== null) {
            return fetch(sgf).then(response => response.ok ? response.arrayBuffer() : null,
                () => null).then(bytes => bytes && new Uint8Array(bytes));
        }
        const inline = document.querySelector('script[type="application/x-go-sgf"]');
        if (inline)
            return Promise.resolve(new TextEncoder().encode(inline.textContent.trim()));
        return Promise.resolve(null);
    }

    // Starts the program: options.player replays the page's game (see fetchGame).
    function start(options) {
        const canvas = document.getElementById("screen");
        page.canvasContext = canvas.getContext("2d", { alpha: false });
        page.lineElement = document.getElementById("line");
        setUpControls();

        const args = [];
        let game = null;
        const GamePath = "/embed/game.sgf";
        if (options && options.player) {
            const query = new URLSearchParams(window.location.search);
            const sgf = query.get("sgf");
            args.push("--game", GamePath, "--shown-as", sgf !== null ? sgf : "game.sgf");
            if (query.get("board") === "1")
                args.push("--board");
            game = fetchGame(sgf);
        }
        window.Module = {
            arguments: args,
            canvas: canvas,
            kifubanPage: page,
            print: text => console.log(text),
            // What the desktop writes to standard error (a dropped file that cannot be
            // opened, say) is shown under the picture too.
            printErr: text => {
                console.warn(text);
                page.showLine(text);
            },
            preRun: [() => {
                if (!game)
                    return;
                const Module = window.Module;
                Module.addRunDependency("kifuban-game");
                game.then(bytes => {
                    Module.FS.mkdirTree("/embed");
                    // A game that cannot be fetched is no file: the converter says so.
                    if (bytes)
                        Module.FS.writeFile(GamePath, bytes);
                    Module.removeRunDependency("kifuban-game");
                });
            }],
        };
        const script = document.createElement("script");
        script.src = "kifuban.js";
        script.async = true;
        document.body.appendChild(script);
    }

    window.kifuban = {
        ready: false,
        ended: null,
        start: start,
        userGames: userGames,
        exportGame: exportGame,
        // The picture the program shows, as the headless snapshot holds it: colour numbers
        // 0-15, row by row, blinking cells in their visible phase.
        snapshot: function () {
            return {
                mode: page.snapshotMode,
                width: Width,
                height: Height,
                pixels: new Uint8Array(page.snapshotPixels),
            };
        },
        // Test hook: the tones queued so far, [startMs, frequencyHz, durationMs].
        tones: function () {
            return page.toneLog.slice();
        },
        // Test hook: the program waits for a key and none is waiting; and how many keys the
        // program has taken from the page so far.
        waiting: function () {
            return window.kifuban.ready && page.reading && page.keys.length === 0;
        },
        keysTaken: function () {
            return page.keysTaken;
        },
    };
})();
