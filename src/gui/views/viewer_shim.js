// Runs in every document of the viewer before the page's own scripts.
// Feed pages are written for the MSXML 4.0 document object and for page
// transitions of an older browser: this stands in for both on top of what
// the engine has (XMLHttpRequest, DOMParser, XSLTProcessor, animations), and
// it hands "int:" links to the program with their address exactly as written
// (the engine lowers the case of an address before the program sees it).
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
        if (!result || !result.documentElement) {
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

    function ActiveXObject(progId) {
        var id = String(progId).toLowerCase();
        if (/^(msxml2\.)?(free\w*)?domdocument(\.\d\.\d)?$/.test(id) || id === 'microsoft.xmldom') {
            return new DOMDocument();
        }
        if (/xmlhttp(\.\d\.\d)?$/.test(id)) return new XMLHttpRequest();
        throw new Error('Automation server can\'t create object');
    }
    Object.defineProperty(window, 'ActiveXObject', { value: ActiveXObject, writable: true, configurable: true });

    // ---- Internal links ----

    function internalAddress(target) {
        for (var node = target; node; node = node.parentNode) {
            if (node.nodeType === 1 && (node.localName === 'a' || node.localName === 'area') &&
                node.hasAttribute('href')) {
                var raw = node.getAttribute('href').replace(/^[\s]+|[\s]+$/g, '');
                return /^int:/i.test(raw) ? raw : null;
            }
        }
        return null;
    }

    function onClick(event) {
        if (event.button !== 0) return;
        var raw = internalAddress(event.target);
        if (raw === null) return;
        event.preventDefault();
        console.info('\u0001pagewren-internal ' + raw);
    }

    function listen() {
        document.addEventListener('click', onClick, true);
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

    // A page that replaces itself with document.open/write (the feed page)
    // loses its listeners; the written page plays the transition the first
    // page asked for.
    var nativeOpen = Document.prototype.open;
    var nativeClose = Document.prototype.close;
    var rewritten = false;
    Document.prototype.open = function () {
        var result = nativeOpen.apply(this, arguments);
        if (this === document) {
            rewritten = true;
            listen();
        }
        return result;
    };
    Document.prototype.close = function () {
        var result = nativeClose.apply(this, arguments);
        if (this === document && rewritten) {
            rewritten = false;
            var transition = transitionOf(document) || lastTransition;
            if (transition) play(transition);
        }
        return result;
    };

    listen();
    if (document.readyState === 'loading') {
        document.addEventListener('DOMContentLoaded', enter, { once: true });
    } else {
        enter();
    }
})();
