import java.applet.Applet;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Graphics;

/**
 * Bars in shades of one colour that move across the applet.
 * PARAMs: direction (1 horizontal, 0 vertical), barwidth (pixels),
 * colselect (0 Red, 1 Green, 2 Blue, 3 Musty, 4 Cyan, 5 Magenta, 6 Grey),
 * velocity (milliseconds per step), backcolour.
 */
public class BlinkBars extends Applet implements Runnable {
    private static final long serialVersionUID = 1L;
    private static final int[][] BASE = {
        {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 170, 90}, {0, 255, 255}, {255, 0, 255}, {200, 200, 200}};

    private boolean horizontal = true;
    private int barWidth = 15;
    private int colour = 0;
    private int delay = 100;
    private Color back = colour(14737632);
    private int phase = 0;
    private volatile Thread runner;

    public void init() {
        horizontal = intParam("direction", 1) != 0;
        barWidth = intParam("barwidth", 15);
        if (barWidth < 1 || barWidth > 10000) {
            barWidth = 15;
        }
        colour = intParam("colselect", 0);
        if (colour < 0 || colour >= BASE.length) {
            colour = 0;
        }
        delay = intParam("velocity", 100);
        if (delay < 1 || delay > 60000) {
            delay = 100;
        }
        back = colour(intParam("backcolour", 14737632));
        setBackground(back);
    }

    public void start() {
        Thread t = new Thread(this, "BlinkBars");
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
            synchronized (this) {
                phase = (phase + 1) % 8;
            }
            repaint();
            try {
                Thread.sleep(delay);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    public void update(Graphics g) {
        paint(g);
    }

    public synchronized void paint(Graphics g) {
        Dimension d = getSize();
        g.setColor(back);
        g.fillRect(0, 0, d.width, d.height);
        int length = horizontal ? d.width : d.height;
        int[] base = BASE[colour];
        int i = 0;
        for (int at = 0; at < length; at += barWidth * 2) {
            int shade = (i + phase) % 8;
            float f = 0.3f + 0.1f * shade;
            g.setColor(new Color(Math.min(255, (int) (base[0] * f)), Math.min(255, (int) (base[1] * f)),
                    Math.min(255, (int) (base[2] * f))));
            if (horizontal) {
                g.fillRect(at, 0, barWidth, d.height);
            } else {
                g.fillRect(0, at, d.width, barWidth);
            }
            i++;
        }
    }

    public String getAppletInfo() {
        return "BlinkBars: moving colour bars. Pexora";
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
