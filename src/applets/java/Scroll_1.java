import java.applet.Applet;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics;

/**
 * A message that scrolls from right to left through the applet.
 * PARAMs: text, fontsize, fontstyle (1 plain, 2 bold, 4 italic, 6 both),
 * font (0 Helvetica, 1 Times Roman, 2 Courier, 3 Dialog, 4 Dialog Input,
 * 5 ZapfDingbats), velocity (pixels per step), forecolour, backcolour
 * (blue * 65536 + green * 256 + red).
 */
public class Scroll_1 extends Applet implements Runnable {
    private static final long serialVersionUID = 1L;
    private static final String[] FONTS = {"SansSerif", "Serif", "Monospaced", "Dialog", "DialogInput", "Dialog"};

    private String text = "No message";
    private int velocity = 1;
    private Color fore = colour(8438015);
    private Color back = colour(14737632);
    private Font font;
    private int x = Integer.MIN_VALUE;
    private volatile Thread runner;

    public void init() {
        text = stringParam("text", "No message");
        int size = intParam("fontsize", 14);
        if (size < 1 || size > 500) {
            size = 14;
        }
        int style = intParam("fontstyle", 1);
        int javaStyle = Font.PLAIN;
        if (style != 1) {
            if ((style & 2) != 0) {
                javaStyle |= Font.BOLD;
            }
            if ((style & 4) != 0) {
                javaStyle |= Font.ITALIC;
            }
        }
        int index = intParam("font", 0);
        if (index < 0 || index >= FONTS.length) {
            index = 0;
        }
        font = new Font(FONTS[index], javaStyle, size);
        velocity = intParam("velocity", 1);
        if (velocity == 0 || velocity > 1000 || velocity < -1000) {
            velocity = 1;
        }
        fore = colour(intParam("forecolour", 8438015));
        back = colour(intParam("backcolour", 14737632));
        setBackground(back);
    }

    public void start() {
        Thread t = new Thread(this, "Scroll_1");
        runner = t;
        t.start();
    }

    public void stop() {
        Thread t = runner;
        runner = null;
        if (t != null) {
            t.interrupt();
        }
    }

    public void run() {
        Thread me = Thread.currentThread();
        while (runner == me) {
            step();
            repaint();
            try {
                Thread.sleep(20);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    private synchronized void step() {
        Dimension d = getSize();
        FontMetrics fm = getFontMetrics(font);
        int w = fm.stringWidth(text);
        if (x == Integer.MIN_VALUE) {
            x = d.width;
        }
        x -= velocity;
        if (velocity > 0 && x < -w) {
            x = d.width;
        } else if (velocity < 0 && x > d.width) {
            x = -w;
        }
    }

    public void update(Graphics g) {
        paint(g);
    }

    public synchronized void paint(Graphics g) {
        Dimension d = getSize();
        g.setColor(back);
        g.fillRect(0, 0, d.width, d.height);
        g.setFont(font);
        g.setColor(fore);
        FontMetrics fm = g.getFontMetrics();
        int y = (d.height + fm.getAscent() - fm.getDescent()) / 2;
        g.drawString(text, x == Integer.MIN_VALUE ? d.width : x, y);
    }

    public String getAppletInfo() {
        return "Scroll_1: a scrolling message. Pexora";
    }

    private String stringParam(String name, String fallback) {
        String v = getParameter(name);
        return v == null || v.length() == 0 ? fallback : v;
    }

    private int intParam(String name, int fallback) {
        String v = getParameter(name);
        if (v == null) {
            return fallback;
        }
        try {
            return Integer.parseInt(v.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static Color colour(int v) {
        return new Color(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
}
