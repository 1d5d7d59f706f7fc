// SPDX-License-Identifier: GPL-3.0-or-later
// Runs in every frame of the capture helper's page, in a world of its own,
// before the page's scripts. In edit mode a click selects the element under
// the pointer instead of following links, and the element's facts go to the
// helper form over the console; the form decides what they mean. The
// report token lives only in this world: the page's scripts cannot read it,
// and what goes to frames carries a key of its own.
(function () {
    'use strict';
    var TOKEN = '%CAPTURE_TOKEN%';
    var EDIT_KEY = '%CAPTURE_EDIT_KEY%';
    var PREFIX = '\u0001pagewren-capture ' + TOKEN + ' ';
    var log = console.log.bind(console);
    var editing = false;
    var marker = null;

    function attribute(el, name) {
        return el.hasAttribute(name) ? el.getAttribute(name) : null;
    }

    function size(el, name) {
        var value = parseInt(el.getAttribute(name), 10);
        return isNaN(value) ? 0 : value;
    }

    // The hovered element gets a frame drawn over it, outside the element
    // itself, so its HTML stays as the page has it.
    function mark(el) {
        if (!marker) {
            marker = document.createElement('div');
            marker.style.cssText = 'position:fixed;pointer-events:none;z-index:2147483647;' +
                'outline:2px solid #1e90ff;display:none';
        }
        if (!el || !el.getBoundingClientRect || !document.documentElement) {
            marker.style.display = 'none';
            return;
        }
        var r = el.getBoundingClientRect();
        marker.style.left = r.left + 'px';
        marker.style.top = r.top + 'px';
        marker.style.width = r.width + 'px';
        marker.style.height = r.height + 'px';
        marker.style.display = 'block';
        if (marker.parentNode !== document.documentElement) {
            document.documentElement.appendChild(marker);
        }
    }

    function unmark() {
        if (marker && marker.parentNode) marker.parentNode.removeChild(marker);
    }

    function facts(type, ev) {
        var el = ev.target;
        if (el && el.nodeType !== 1) el = el.parentElement;
        if (!el) return null;
        var tag = el.tagName.toUpperCase();
        var doc = el.ownerDocument;
        // Every element but these has a text range here.
        var range = ['IMG', 'EMBED', 'OBJECT', 'APPLET'].indexOf(tag) < 0;
        var selection = doc.getSelection ? doc.getSelection() : null;
        return {
            type: type,
            tag: tag,
            html: el.outerHTML,
            url: doc.URL,
            referrer: doc.referrer,
            range: range,
            selection: range && selection ? selection.toString() : '',
            inner: typeof el.innerText === 'string' ? el.innerText : null,
            image: tag === 'IMG' && el.hasAttribute('src') ? el.src : null,
            embed: tag === 'EMBED' && el.hasAttribute('src') ? el.src : null,
            code: tag === 'OBJECT' ? attribute(el, 'code') : null,
            width: tag === 'EMBED' || tag === 'OBJECT' ? size(el, 'width') : 0,
            height: tag === 'EMBED' || tag === 'OBJECT' ? size(el, 'height') : 0,
            screenX: ev.screenX,
            screenY: ev.screenY
        };
    }

    function report(type, ev) {
        // Events a page script made up select nothing.
        if (!ev.isTrusted) return;
        ev.preventDefault();
        ev.stopImmediatePropagation();
        unmark();
        var f = facts(type, ev);
        if (f) log(PREFIX + JSON.stringify(f));
    }

    window.addEventListener('click', function (ev) {
        if (editing) report('click', ev);
    }, true);
    // The right button's release comes after its menu here; what selects
    // the item for the menu is the menu event itself.
    window.addEventListener('mouseup', function (ev) {
        if (!editing) return;
        if (ev.button === 0) report('mouseup', ev);
        else ev.preventDefault();
    }, true);
    window.addEventListener('contextmenu', function (ev) {
        if (editing) report('contextmenu', ev);
    }, true);
    window.addEventListener('auxclick', function (ev) {
        if (editing && ev.isTrusted) {
            ev.preventDefault();
            ev.stopImmediatePropagation();
        }
    }, true);
    window.addEventListener('mouseover', function (ev) {
        if (editing) mark(ev.target);
    }, true);

    // A frameset page never enters edit mode itself; its frames do.
    function setEditMode(on) {
        var was = editing;
        if (!on) editing = false;
        var frames = window.frames.length;
        var qualifies = true;
        if (on && frames > 0) {
            var body = document.body;
            qualifies = !!body && typeof body.outerHTML === 'string' &&
                body.outerHTML.toUpperCase().indexOf('<FRAME') < 0;
        }
        for (var i = 0; i < frames; ++i) {
            try {
                window.frames[i].postMessage({ pagewrenCapture: EDIT_KEY, edit: on }, '*');
            } catch (e) {
                // A frame that went away has nothing to switch.
            }
        }
        if (on && qualifies) editing = true;
        if (!editing) unmark();
        if (editing !== was) log(PREFIX + JSON.stringify({ type: 'mode', editing: editing }));
        return editing;
    }

    window.addEventListener('message', function (ev) {
        var data = ev.data;
        if (ev.source !== window.parent || !data || data.pagewrenCapture !== EDIT_KEY) return;
        ev.stopImmediatePropagation();
        setEditMode(!!data.edit);
    }, true);

    Object.defineProperty(window, '__pagewrenCaptureEdit', { value: setEditMode });
})();
