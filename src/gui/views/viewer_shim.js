// Runs in a world of its own in every page of the viewer. Item pages may not
// run scripts of their own; a feed page's script was written for the MSXML
// 4.0 document object, so this does what it asks (loads the feed and the
// template, transforms one with the other and shows the result) without
// running it, and it plays the page transitions of an older browser with
// the engine's animations.
(function () {
    'use strict';
    if (window.__pagewrenShim) return;
    Object.defineProperty(window, '__pagewrenShim', { value: true });

    var XHTML = 'http://www.w3.org/1999/xhtml';

    // ---- The MSXML document object ----

    function broken(doc) {
        return !doc || !doc.documentElement ||
            doc.getElementsByTagNameNS(XHTML, 'parsererror').length > 0;
    }

    // Reads an XML file synchronously; the declared encoding is honoured
    // because the response is taken as XML whatever its file extension.
    function fetchXml(url) {
        url = url.replace(/^file:\/\/(localhost)?/i, 'pagewren://home');
        var request = new XMLHttpRequest();
        request.open('GET', url, false);
        request.overrideMimeType('text/xml');
        request.send(null);
        if (request.status !== 0 && (request.status < 200 || request.status > 299)) return null;
        var doc = request.responseXML;
        if (!doc && request.responseText) {
            doc = new DOMParser().parseFromString(request.responseText, 'text/xml');
        }
        return doc;
    }

    function serialize(doc) {
        var text = '';
        if (doc.doctype) text += new XMLSerializer().serializeToString(doc.doctype);
        var root = doc.documentElement;
        if (root.namespaceURI === XHTML && typeof root.outerHTML === 'string' &&
            doc.contentType === 'text/html') {
            return text + root.outerHTML;
        }
        return text + new XMLSerializer().serializeToString(root);
    }

    function DOMDocument() {
        this.async = true;
        this.validateOnParse = true;
        this.resolveExternals = false;
        this.preserveWhiteSpace = false;
        this.readyState = 0;
        this.onreadystatechange = null;
        this.parseError = { errorCode: 0, reason: '', url: '' };
        this._doc = null;
        this._properties = {};
    }

    DOMDocument.prototype._take = function (doc, url, reason) {
        this.readyState = 4;
        var ok = !broken(doc);
        this._doc = ok ? doc : null;
        this.parseError = ok ? { errorCode: 0, reason: '', url: url }
                             : { errorCode: -1072896760, reason: reason || 'The document is not well-formed XML.', url: url };
        if (typeof this.onreadystatechange === 'function') this.onreadystatechange();
        return ok;
    };

    DOMDocument.prototype.load = function (url) {
        url = String(url);
        try {
            return this._take(fetchXml(url), url);
        } catch (e) {
            return this._take(null, url, String(e && e.message || e));
        }
    };

    DOMDocument.prototype.loadXML = function (text) {
        return this._take(new DOMParser().parseFromString(String(text), 'text/xml'), '');
    };

    DOMDocument.prototype.transformNode = function (stylesheet) {
        var sheet = stylesheet && stylesheet._doc !== undefined ? stylesheet._doc : stylesheet;
        if (!this._doc || !sheet) throw new Error('The document or the style sheet is not loaded.');
        var processor = new XSLTProcessor();
        processor.importStylesheet(sheet);
        var result = processor.transformToDocument(this._doc);
        if (!result || !result.documentElement || broken(result)) {
            throw new Error('The style sheet gave no result.');
        }
        return serialize(result);
    };

    function resolverOf(doc) {
        var root = doc.documentElement;
        return function (prefix) {
            return root.lookupNamespaceURI(prefix);
        };
    }

    DOMDocument.prototype.selectNodes = function (path) {
        var list = [];
        if (!this._doc) return list;
        var found = this._doc.evaluate(path, this._doc, resolverOf(this._doc),
                                       XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
        for (var i = 0; i < found.snapshotLength; i++) list.push(found.snapshotItem(i));
        list.item = function (i) { return list[i] || null; };
        return list;
    };

    DOMDocument.prototype.selectSingleNode = function (path) {
        return this.selectNodes(path)[0] || null;
    };

    DOMDocument.prototype.setProperty = function (name, value) { this._properties[name] = value; };
    DOMDocument.prototype.getProperty = function (name) { return this._properties[name]; };

    Object.defineProperty(DOMDocument.prototype, 'documentElement', {
        get: function () { return this._doc ? this._doc.documentElement : null; }
    });
    Object.defineProperty(DOMDocument.prototype, 'xml', {
        get: function () { return this._doc ? new XMLSerializer().serializeToString(this._doc) : ''; }
    });

    // ---- Feed pages ----

    // The addresses and the failure text the page's script names, read from
    // its text (it never runs).
    function feedPageOf(doc) {
        var scripts = doc.getElementsByTagName('script');
        for (var i = 0; i < scripts.length; i++) {
            var text = scripts[i].text || '';
            if (text.indexOf('ActiveXObject') < 0) continue;
            var source = /source\.load\('([^']*)'\)/.exec(text);
            var sheet = /stylesheet\.load\('([^']*)'\)/.exec(text);
            if (!source || !sheet) continue;
            var failure = /target\.innerHTML\s*=\s*'((?:[^'\\]|\\.)*)'/.exec(text);
            return {
                source: source[1],
                sheet: sheet[1],
                failure: failure ? failure[1].replace(/\\(.)/g, '$1') : ''
            };
        }
        return null;
    }

    // A feed's item text that holds HTML comes out of the template as text
    // in an element of class "pw-html"; it is shown as HTML without what
    // could run or load a document (the page policy stops the rest).
    function expandHtmlTexts(doc) {
        var nodes = doc.querySelectorAll('.pw-html');
        for (var i = 0; i < nodes.length; i++) {
            var e = nodes[i];
            if (e.children.length > 0 || !/<[a-zA-Z!\/]/.test(e.textContent)) continue;
            var body = new DOMParser().parseFromString(e.textContent, 'text/html').body;
            var bad = body.querySelectorAll('script,iframe,frame,object,embed,base,meta,link,form');
            for (var j = 0; j < bad.length; j++) bad[j].remove();
            var all = body.querySelectorAll('*');
            for (j = 0; j < all.length; j++) {
                for (var k = all[j].attributes.length - 1; k >= 0; k--) {
                    var a = all[j].attributes[k];
                    if (/^on/i.test(a.name) || /^\s*javascript:/i.test(a.value)) {
                        all[j].removeAttribute(a.name);
                    }
                }
            }
            e.textContent = '';
            while (body.firstChild) e.appendChild(doc.adoptNode(body.firstChild));
        }
    }

    // ---- Internal links ----

    // The engine lowers the case of an "int:" address before the program
    // sees it; a link that is not one of the commands as written is stopped
    // here, so "INT://ANR" or "int://anr" runs nothing.
    var commands = ['int://ANR', 'int://ANB', 'int://WN', 'int://QUIT', 'int://CONTINUE'];

    function linkOf(target) {
        for (var node = target; node; node = node.parentNode) {
            if (node.nodeType === 1 && (node.localName === 'a' || node.localName === 'area') &&
                node.hasAttribute('href')) {
                return node.getAttribute('href').replace(/^\s+|\s+$/g, '');
            }
        }
        return null;
    }

    document.addEventListener('click', function (event) {
        var raw = linkOf(event.target);
        if (raw === null || !/^int:/i.test(raw)) return;
        for (var i = 0; i < commands.length; i++) {
            if (raw.indexOf(commands[i]) === 0) return;
        }
        event.preventDefault();
    }, true);

    function transformed(source, sheetUrl) {
        var sheet = new DOMDocument();
        if (!sheet.load(sheetUrl)) return null;
        try {
            return source.transformNode(sheet);
        } catch (e) {
            return null;
        }
    }

    // A chosen template that is missing, broken or gives nothing is replaced
    // by the bundled one of the same name, else by the default bundled one.
    function bundledTemplates(sheetUrl) {
        var name = String(sheetUrl).split(/[\\/]/).pop();
        var urls = [];
        if (/^[A-Za-z0-9 _.-]+\.xsl$/i.test(name)) urls.push('pagewren://home/:bundled/' + name);
        if (name.toLowerCase() !== 'pagewren.xsl') urls.push('pagewren://home/:bundled/Pagewren.xsl');
        return urls;
    }

    function showFeed(feed) {
        var source = new DOMDocument();
        var result = null;
        if (source.load(feed.source)) {
            result = transformed(source, feed.sheet);
            var fallbacks = bundledTemplates(feed.sheet);
            for (var i = 0; result === null && i < fallbacks.length; i++) {
                result = transformed(source, fallbacks[i]);
            }
        }
        if (result === null) {
            var target = document.getElementById('target');
            if (target) target.innerHTML = feed.failure;
            return;
        }
        document.open();
        document.write(result);
        document.close();
        expandHtmlTexts(document);
        var transition = transitionOf(document) || lastTransition;
        if (transition) play(transition);
    }

    // ---- Page-Enter transitions ----

    var lastTransition = null;

    function transitionOf(doc) {
        var metas = doc.getElementsByTagName('meta');
        for (var i = 0; i < metas.length; i++) {
            if ((metas[i].getAttribute('http-equiv') || '').toLowerCase() !== 'page-enter') continue;
            var content = metas[i].getAttribute('content') || '';
            var duration = /duration\s*=\s*([\d.]+)/i.exec(content);
            var seconds = duration ? parseFloat(duration[1]) : 1;
            if (/randomdissolve/i.test(content)) return { kind: 'dissolve', seconds: seconds };
            if (/wipe/i.test(content)) return { kind: 'wipe', seconds: seconds };
            if (/fade|blendtrans/i.test(content)) return { kind: 'fade', seconds: seconds };
        }
        return null;
    }

    function play(transition) {
        var root = document.documentElement;
        if (!root || typeof root.animate !== 'function') return;
        root.setAttribute('data-pagewren-transition', transition.kind);
        var timing = { duration: Math.max(50, transition.seconds * 1000), easing: 'ease-out' };
        if (transition.kind === 'fade') {
            root.animate([{ opacity: 0 }, { opacity: 1 }], timing);
        } else if (transition.kind === 'dissolve') {
            timing.easing = 'steps(12, end)';
            root.animate([{ opacity: 0, filter: 'blur(2px)' }, { opacity: 1, filter: 'blur(0px)' }], timing);
        } else {
            var mask = 'linear-gradient(to right, #000 40%, transparent 60%)';
            root.animate([
                { webkitMaskImage: mask, webkitMaskSize: '250% 100%', webkitMaskPosition: '100% 0' },
                { webkitMaskImage: mask, webkitMaskSize: '250% 100%', webkitMaskPosition: '0% 0' }
            ], timing);
        }
    }

    function enter() {
        var transition = transitionOf(document);
        if (transition) {
            lastTransition = transition;
            play(transition);
        }
    }

    function start() {
        enter();
        expandHtmlTexts(document);
        var feed = feedPageOf(document);
        if (feed) showFeed(feed);
    }

    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', start, { once: true });
    } else {
        start();
    }
})();
